/*
 * Pans a sound by its distance from the view's middle, taken the shorter way round when the room
 * is wider than the view.
 */
#include "core/sound_place.h"

#include <algorithm>
#include <cmath>

#include "core/runtime.h"

double PanAt(const Runtime& rt, double x) {
    const View& v = rt.world.view;
    if (!(v.w > 0) || !std::isfinite(x)) return kPanCentre;
    const double half = v.w / 2;
    double dx = x - (v.l + half);
    const double room = rt.world.RoomWidth();
    if (room > v.w) dx -= room * std::round(dx / room);
    return std::clamp(dx / half, -1.0, 1.0) * kPanAtViewEdge;
}
