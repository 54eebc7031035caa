#pragma once
#include "match/menu_focus.h"

struct oGame;

// The pause's way back to the title: a small shield like the settings cog,
// at the left end of the PAUSED band, the cog's mirror. It saves as the
// select screen's BACK does.

// The shield as one of the pause's focus controls ("title").
FocusControl PauseTitleControl(const oGame& g);
// The shield this frame: lit under the pointer or the focus, used by a click
// or the focus's activation. True when it left for the title.
bool PauseTitle(oGame& g, const MenuEvent& ev);
void DrawPauseTitle(oGame& g);
