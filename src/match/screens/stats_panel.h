#pragma once
#include "core/object.h"

struct oGame;
class Renderer;

// The small panel of the match's counts on the defeat and the victory: a row
// per knight (time, wave, teams, unhorsed, eggs, heal eggs, abilities, lives
// lost by joust and by lava) and the records the match set. It stands in the
// free band between the overlay's texts and its buttons, shrunk to fit.
// Where it is drawn on this frame (empty: not shown).
Box StatsPanelBox(oGame& g, Renderer& gfx);
void DrawStatsPanel(oGame& g, double alpha);
