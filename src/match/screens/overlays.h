#pragma once

#include "match/screen.h"

struct oGame;

// The pause, defeat and victory overlays: their buttons, tested in the
// controller's update, and their drawing, over everything else.
void OverlayButtons(oGame& g);
// The victory title, the ending and closing texts and, once up, the buttons.
void DrawVictory(oGame& g);
void DrawOverlays(oGame& g);
// The keyboard and pad focus over the overlay that is up.
void DrawOverlayFocus(oGame& g);
// The overlays as the controller shows them.
MatchScreen& OverlaysScreen();
