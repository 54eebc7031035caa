#pragma once

#include "match/screen.h"

struct oGame;

// The pause, defeat and victory overlays: their buttons, tested in the
// controller's update, and their drawing, over everything else.
void OverlayButtons(oGame& g);
void VictorySequence(oGame& g);
void DrawOverlays(oGame& g);
// The overlays as the controller shows them.
MatchScreen& OverlaysScreen();
