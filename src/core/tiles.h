#pragma once
#include <vector>

// A strip of one image repeated side by side (the sky's clouds, the lava).
// Tiles drawn at fractional places leave a faint seam where their soft edges
// meet, and a strip placed by its own phase may stop short of the view's edge.
struct Tile {
    double x, w;  // left edge and width, in world pixels
};

// The tiles of a strip that repeats every `period` world px, one tile starting
// at `anchor`, that together cover [left, right]. Each tile's edges fall on whole
// device pixels (`devicePerWorld` device px per world px, the view's left edge
// `viewLeft` on device pixel 0), where the next tile begins: no gap and no
// column drawn twice (which would show as a light line in translucent clouds),
// at any position or zoom.
std::vector<Tile> CoverSpan(double anchor, double period, double left, double right, double devicePerWorld,
                            double viewLeft);
