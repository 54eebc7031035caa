#pragma once

// The picture keeps its shape in a window of any shape: it is the largest
// rectangle of that shape centred in the window, with bars on the other two
// sides. Sizes in output pixels unless said otherwise; on a HiDPI display the
// output has more pixels than the window has units.
struct PictureRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The picture of shape aspectW : aspectH in an output of outW x outH pixels.
PictureRect Letterbox(int outW, int outH, double aspectW, double aspectH);

// A pointer at (wx, wy) in a window of winW x winH units as a fraction of the
// picture across and down (below 0 or above 1 over the bars).
void PointerInPicture(double wx, double wy, int winW, int winH, int outW, int outH, const PictureRect& picture,
                      double& fx, double& fy);
