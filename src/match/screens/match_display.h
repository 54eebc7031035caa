#pragma once

#include "match/screen.h"

struct oGame;

// The enemy list, the team dots and the versus bar.
void DrawMatchDisplay(oGame& g);
// The screen as the controller shows it.
MatchScreen& MatchDisplayScreen();
