#pragma once

struct oGame;

// The enemy list, the team dots and the versus bar.
void DrawMatchDisplay(oGame& g);
