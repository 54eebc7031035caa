#include "match/screens/select_portrait.h"

#include "core/rng.h"
#include "core/sprites.h"
#include "fx/rig.h"

namespace {
// Where the window stands on the screen: its origin is the knight's feet,
// right of the screen's middle by kPortraitFromMiddle.
constexpr double kPortraitFromMiddle = 117, kPortraitY = 440;
constexpr double kPortraitX = 683 + kPortraitFromMiddle;  // the rig is settled here, then moved
constexpr Color kLockedShade{42, 22, 34};
constexpr Color kPlate{250, 238, 218}, kPlateEdge{120, 30, 66};
// The panel's text window around the biography's first line (its top centre):
// its inside, up to the portrait's frame.
constexpr double kCardLeft = -133, kCardRight = 181, kCardTop = -8, kCardBottom = 126;

// The knight at rest in the window: a rig of the screen's own, settled once
// (the player's rig and the draw-time random source stay untouched).
const Rig& RestingRig() {
    static const Rig rig = [] {
        Rig r;
        RigInit(r, kPortraitX, kPortraitY);
        Rng still(3);
        for (int f = 0; f < 60; ++f) RigUpdate(r, RigMotion{kPortraitX, kPortraitY, 0, 0, 1, true}, still);
        r.drawheadblink = r.drawknightheadblink = -1;
        return r;
    }();
    return rig;
}

// The settled rig moved across by dx.
Rig Shifted(const Rig& r, double dx) {
    Rig s = r;
    for (double* x : {&s.drawbodyx, &s.drawfeet1x, &s.drawfeet2x, &s.drawneckx, &s.drawheadx, &s.drawlancex,
                      &s.drawtailx, &s.drawknightlegsx, &s.drawknightbodyx, &s.drawknightheadx, &s.drawknighthairx})
        *x += dx;
    return s;
}
}  // namespace

void DrawSelectPortrait(Renderer& g, const PartImages& parts, bool unlocked, double alpha, double middle) {
    DrawParams d;
    d.alpha = alpha;
    const double x = middle + kPortraitFromMiddle;
    g.Sprite(SPR(sGUIPortrait), unlocked ? 0 : 1, x, kPortraitY, d);
    // The lance pokes out of the window on purpose.
    if (x == kPortraitX) DrawKnightRig(g, RestingRig(), parts, 1, true, !unlocked, kLockedShade, alpha);
    else DrawKnightRig(g, Shifted(RestingRig(), x - kPortraitX), parts, 1, true, !unlocked, kLockedShade, alpha);
}

void DrawBiographyCard(Renderer& g, double x, double y, double alpha) {
    const double l = x + kCardLeft, r = x + kCardRight, t = y + kCardTop, b = y + kCardBottom;
    g.Rect(l - 2, t - 2, r + 2, b + 2, kPlateEdge, alpha);
    g.Rect(l, t, r, b, kPlate, alpha);
}
