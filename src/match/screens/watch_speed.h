#pragma once
#include "core/gfx.h"

// A kept match watched in the window says, inside its own picture, how it
// plays: "WATCHING ×4" (or "PAUSED ×4") on a plate at the top of the
// picture, and the keys under it. The speed is the watch's, not the match's,
// so it is drawn over the frame once the frame is drawn.
struct WatchSpeedBox {
    double x = 0, y = 0, w = 0, h = 0;
};
// Where the plate stands in a screen of this size (screen pixels).
WatchSpeedBox WatchSpeedPlace(Renderer& g, double screenW, double screenH, int speed, bool paused);
void DrawWatchSpeed(Renderer& g, double screenW, double screenH, int speed, bool paused);
