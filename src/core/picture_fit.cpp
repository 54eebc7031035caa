/*
 * Turns the current picture size into the world's screen space and places layout positions inside
 * it. FitScreenToPicture writes the result to the world, and the anchoring helpers read it from
 * there, so they are only as fresh as its last call.
 */
#include "core/picture_fit.h"

#include <algorithm>
#include <cmath>

#include "core/design_size.h"
#include "core/runtime.h"

ScreenSize ScreenSpaceFor(double pictureW, double pictureH) {
    // Written as negated tests so that NaN falls back to the design size too.
    if (!(pictureW > 0) || !(pictureH > 0)) return {double(kDesignWidth), double(kDesignHeight)};
    const double shape = pictureW / pictureH, designShape = double(kDesignWidth) / kDesignHeight;
    // The side the design fills keeps its design length; the other grows.
    if (shape >= designShape)
        return {std::max(double(kDesignWidth), std::round(kDesignHeight * shape)), double(kDesignHeight)};
    // For 1280 x 1024 the shape is 1.25, so the height becomes round(1366 / 1.25) = 1093.
    return {double(kDesignWidth), std::max(double(kDesignHeight), std::round(kDesignWidth / shape))};
}

void PictureSize(const Runtime& rt, int& w, int& h) {
    w = kDesignWidth;
    h = kDesignHeight;
    if (!rt.window) return;
    if (rt.window->Fullscreen()) rt.window->DisplaySize(w, h);
    else if (!rt.input.WindowSize(w, h)) rt.window->Size(w, h);
    // Callers divide by these, so both leave here positive.
    if (w <= 0 || h <= 0) {
        w = kDesignWidth;
        h = kDesignHeight;
    }
}

double PictureAspect(const Runtime& rt) {
    int w = 0, h = 0;
    PictureSize(rt, w, h);
    return double(w) / h;
}

void FitScreenToPicture(Runtime& rt) {
    int w = 0, h = 0;
    PictureSize(rt, w, h);
    const ScreenSize s = ScreenSpaceFor(w, h);
    rt.world.screenW = s.w;
    rt.world.screenH = s.h;
}

double FromRight(const Runtime& rt, double from) { return rt.world.screenW - from; }
double FromBottom(const Runtime& rt, double from) { return rt.world.screenH - from; }
double CentredX(const Runtime& rt, double designX) { return designX + (rt.world.screenW - kDesignWidth) / 2; }
double CentredY(const Runtime& rt, double designY) { return designY + (rt.world.screenH - kDesignHeight) / 2; }
