#pragma once
#include "core/object.h"
#include "match/menu_focus.h"

struct oGame;

// WATCH on the defeat and victory overlays: a small shield like the pause's
// TITLE, at the top right, that asks the run to play the match just over
// again (Runtime::watchAsked); the run's loop, which keeps the replays,
// carries it out after the frame.

// The shield as one of the overlay's focus controls ("watch"), after its buttons.
FocusControl WatchControl(const oGame& g);
// The shield this frame: lit under the pointer or the focus, used by a click
// or the focus's activation. True when it was used.
bool WatchButton(oGame& g, const MenuEvent& ev);
void DrawWatchButton(oGame& g, double alpha);
// Where the shield is drawn, for what must keep clear of it (the counts' panel).
Box WatchShieldBox(const oGame& g);
