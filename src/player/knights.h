#pragma once
#include "core/players.h"

struct Object;
struct Runtime;
class World;
struct oPlayer;

// The player knights in the room, as the match's players have them.

// The knight of player number `player` (1..kMaxPlayers), or null (out of the
// match, or no match in the room).
oPlayer* PlayerKnight(World& w, int player);
// The player knight whose box is nearest to `o`'s (the gap between the
// boxes, the distance the enemy knights judge by), the first of equals; null
// when no player knight is in the arena.
oPlayer* NearestPlayerKnight(World& w, const Object& o);
// Of the player knights higher than `o`, the nearest in the same way.
oPlayer* NearestKnightAbove(World& w, const Object& o);

// Whether the knight waits for its device (its pad unplugged): held where it
// is, it flies nothing, touches nothing and is hunted by no one, so that it
// keeps its lives until its player is back.
bool Waits(const oPlayer& p);
// The player knight other than `o` that `o`'s box placed at (px, py) touches,
// of those that do not wait; null when none.
oPlayer* KnightTouching(World& w, const Object& o, double px, double py);

// Whether another player knight than `p` flies as roster index `skin`.
bool CharacterTaken(World& w, const oPlayer& p, int skin);
// Makes a knight for each player of the match, side by side on the floor
// whose top is at `floorY`, player 1 where the lone knight always stands.
// Partners whose character is not chosen yet take the next free unlocked
// characters after player 1's (any free one when no unlocked one is).
void CreatePlayerKnights(Runtime& rt, double floorY);
// The knight of a partner's seat (its character chosen), where its number
// stands beside player 1.
oPlayer* CreatePartnerKnight(Runtime& rt, const Players::Seat& s, double floorY);
// Remembers the characters of the knights for the next match with the same
// characters (player 1's in `lastskin1`, the partners' in their seats).
void KeepCharacters(Runtime& rt);
