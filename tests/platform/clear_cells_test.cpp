// A rectangle is clear only when no pixel in it has any alpha: one faint
// pixel in a clear image is found from every rectangle that holds it, at
// any place in its cell, and missed by those beside it.
#include <gtest/gtest.h>

#include <vector>

#include "platform/clear_cells.h"

TEST(ClearCells, FindsTheOnePixelThatHoldsAnything) {
    constexpr int kW = 50, kH = 37, kPitch = kW * 4 + 12;
    const struct {
        int x, y;
    } pixels[] = {{0, 0}, {7, 7}, {8, 8}, {23, 17}, {49, 36}, {48, 0}};
    for (const auto& p : pixels) {
        SCOPED_TRACE(::testing::Message() << "pixel " << p.x << "," << p.y);
        // Colour everywhere, alpha (the second byte here) only at the pixel.
        std::vector<uint8_t> image(size_t(kPitch) * kH, 0xEE);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) image[size_t(y * kPitch + 4 * x + 1)] = (x == p.x && y == p.y) ? 1 : 0;
        ClearCells c;
        c.Build(image.data(), kPitch, kW, kH, 1);
        EXPECT_FALSE(c.Clear(0, 0, kW - 1, kH - 1)) << "the whole";
        EXPECT_FALSE(c.Clear(p.x, p.y, p.x, p.y)) << "the pixel alone";
        EXPECT_FALSE(c.Clear(std::max(0, p.x - 3), p.y, std::min(kW - 1, p.x + 3), p.y)) << "its row";
        // Whole cells away from it are clear; a rectangle merely near it may
        // not be (a cell is clear or not as a whole), but one a cell away is.
        const int cell = ClearCells::kCell, cx = p.x / cell * cell, cy = p.y / cell * cell;
        if (cx >= cell) { EXPECT_TRUE(c.Clear(0, 0, cx - 1, kH - 1)) << "left of its cell"; }
        if (cx + cell < kW) { EXPECT_TRUE(c.Clear(cx + cell, 0, kW - 1, kH - 1)) << "right of its cell"; }
        if (cy >= cell) { EXPECT_TRUE(c.Clear(0, 0, kW - 1, cy - 1)) << "above its cell"; }
        if (cy + cell < kH) { EXPECT_TRUE(c.Clear(0, cy + cell, kW - 1, kH - 1)) << "below its cell"; }
    }
}
