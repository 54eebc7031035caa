/*
 * Walks whole periods from the anchor across the span, rounding each tile's edges to device
 * pixels.
 */
#include "core/tiles.h"

#include <cmath>

std::vector<Tile> CoverSpan(double anchor, double period, double left, double right, double devicePerWorld,
                            double viewLeft) {
    std::vector<Tile> tiles;
    if (period <= 0 || devicePerWorld <= 0 || right <= left) return tiles;
    auto snap = [&](double x) { return viewLeft + std::round((x - viewLeft) * devicePerWorld) / devicePerWorld; };
    // The first tile whose right edge passes the span's left edge.
    double start = anchor + std::floor((left - anchor) / period) * period;
    for (; start < right; start += period) {
        // Widths vary: at one device pixel per unit, period 10.4 gives 10, then 11.
        const double l = snap(start), r = snap(start + period);
        // Rounding can pull the first right edge back to `left` or before.
        if (r <= left) continue;
        tiles.push_back({l, r - l});
    }
    return tiles;
}
