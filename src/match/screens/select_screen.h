#pragma once

struct oGame;

// The select phase: start button (or Enter), instructions, the three option
// toggles and the way back to the title.
void SelectScreenControls(oGame& g);
void DrawSelectScreen(oGame& g);
