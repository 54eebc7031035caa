#pragma once

#include "match/screen.h"

struct oGame;

// The select phase: start button (or Enter), instructions, the three option
// toggles and the way back to the title.
void SelectScreenControls(oGame& g);
void DrawSelectScreen(oGame& g);
// The keyboard and pad focus over the screen.
void DrawSelectFocus(oGame& g);
// The screen as the controller shows it.
MatchScreen& SelectScreen();
