#pragma once

class World;

// The arena's size.
constexpr double kArenaWidth = 2400;
constexpr double kArenaHeight = 1200;
// The top of the lower floor and of the floor that victory rebuilds.
constexpr double kFloorTop = 1073;

// Registers the game's rooms: the title room `start`, the arena `Room1` and
// the online match's select screen (kOnlineSelectRoom).
void RegisterRooms(World& w);
