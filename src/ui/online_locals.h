#pragma once
#include <array>
#include <string>
#include <vector>

#include "core/players.h"
#include "match/menu_focus.h"

struct Runtime;
struct OnlineState;

// This machine's further players on the online select screen, as on the
// offline one: an unseated device's press (keyboard slot 2..4's flap key, a
// pad's A or Start) joins a new local player here, its own left and right
// together (a pad's B) leave again. Each one's choices come from its own
// device; player 1 keeps the screen's focus. Who plays here is
// rt.online.ask (localPlayers, devices, pick, ready); the session asks the
// host for the seats and the host may refuse one when the match is full.

// What one local player's device asked this frame.
struct LocalPress {
    int local = 0;   // 2 .. kMaxPlayers
    int step = 0;    // -1 / +1: the previous / next character
    bool ready = false;  // ready, or not ready any more
};

// The local player (2 ..) who plays here on the device, 0 for none.
int LocalOnDevice(const OnlineState& o, Device d);
// Joins and leaves by the devices' presses; the choices of those who play,
// to be applied to their cards. `onePads`: the pads that are player 1's (a
// pad pressing anything but A or Start becomes one).
std::vector<LocalPress> OnlineLocalsUpdate(Runtime& r, unsigned& onePads);
// Player 1's keys and pads for the screen's focus: not the arrows once
// keyboard slot 2 plays (its up arrow joins it), not another's pad.
MenuKeys FirstOnlinePlayersKeys(const Runtime& r);
// Player 1 steps through the characters (-1, +1, or 0): its own slot's
// left and right, the arrows while no other has them, its pads.
int FirstOnlinePlayersStep(const Runtime& r);
// A local player's controls on its card, two lines: choosing and being
// ready, then leaving ("LEFT RIGHT CHOOSE, UP READY", "LEFT+RIGHT LEAVES").
std::array<std::string, 2> LocalControlsHint(const Runtime& r, Device d);
// How a further player joins here (on an open seat's card: "UP, U, KEYPAD 8
// OR A PAD'S A"); empty when no more can.
std::string LocalJoinHint(const Runtime& r);
