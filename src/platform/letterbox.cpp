#include "platform/letterbox.h"

#include <algorithm>
#include <cmath>

PictureRect Letterbox(int outW, int outH, double aspectW, double aspectH) {
    if (outW <= 0 || outH <= 0) return {};
    if (!(aspectW > 0) || !(aspectH > 0)) return {0, 0, outW, outH};
    const double shape = aspectW / aspectH;
    PictureRect p;
    if (double(outW) / outH > shape) {  // wider than the picture: bars left and right
        p.h = outH;
        p.w = std::clamp(int(std::lround(outH * shape)), 1, outW);
    } else {  // taller: bars above and below
        p.w = outW;
        p.h = std::clamp(int(std::lround(outW / shape)), 1, outH);
    }
    // A bar of one pixel is rounding, not a different shape: the picture fills it.
    if (outW - p.w <= 1) p.w = outW;
    if (outH - p.h <= 1) p.h = outH;
    p.x = (outW - p.w) / 2;
    p.y = (outH - p.h) / 2;
    return p;
}

void PointerInPicture(double wx, double wy, int winW, int winH, int outW, int outH, const PictureRect& picture,
                      double& fx, double& fy) {
    // Window units to output pixels, then into the picture.
    const double px = wx * outW / std::max(1, winW), py = wy * outH / std::max(1, winH);
    fx = (px - picture.x) / std::max(1, picture.w);
    fy = (py - picture.y) / std::max(1, picture.h);
}
