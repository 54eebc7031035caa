#pragma once

#include "core/gui_rows.h"
#include "match/screen.h"

struct oGame;

// The enemy list's rows, in pixels from the screen's right edge: the name ends
// at kEnemyNameRight, the eggs of its lives run leftward from kEnemyEggsFrom
// (the first egg's centre). A name is fitted into the room before the eggs.
constexpr double kEnemyNameRight = 75;
constexpr double kEnemyEggsFrom = 287;
constexpr double kEnemyNameRoom = kEnemyEggsFrom - kRowEggHalfWidth - kRowNameGap - kEnemyNameRight;

// The enemy list, the team dots and the versus bar.
void DrawMatchDisplay(oGame& g);
// The screen as the controller shows it.
MatchScreen& MatchDisplayScreen();
