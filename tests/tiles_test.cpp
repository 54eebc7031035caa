// Strips of tiles (the sky's clouds, the lava) cover the view edge to edge
// with their joints on whole device pixels.
#include <algorithm>
#include <cmath>

#include "arena/blocks.h"
#include "core/tiles.h"
#include "recording_renderer.h"
#include "scene/dressing.h"
#include "sim.h"

namespace {
bool OnDevicePixel(double x, double viewLeft, double k) {
    const double d = (x - viewLeft) * k;
    return std::fabs(d - std::round(d)) < 1e-6;
}
}  // namespace

TEST(Tiles, EveryPositionAndZoomIsCoveredWithoutGapOrDoubleColumn) {
    // Views of the arena: the whole width (the drop-in) and closer ones, at
    // fractional places, on a 1366 px and a 1920 px wide output.
    struct View1 { double left, width; };
    const View1 views[] = {{0, 2400}, {0, 1366}, {517.3, 1366}, {1034, 1366}, {-7, 1366}, {12.75, 1811.4}};
    for (double output : {1366.0, 1920.0}) {
        for (const View1& v : views) {
            const double k = output / v.width;
            for (double anchor : {-1850.0, 175.0, 1.5, 2049.3, 3100.0}) {
                auto tiles = CoverSpan(anchor, 2050, v.left, v.left + v.width, k, v.left);
                ASSERT_FALSE(tiles.empty());
                EXPECT_LE(tiles.front().x, v.left + 1e-9) << "reaches the left edge";
                EXPECT_GE(tiles.back().x + tiles.back().w, v.left + v.width - 1e-9) << "reaches the right edge";
                for (size_t i = 0; i < tiles.size(); ++i) {
                    EXPECT_TRUE(OnDevicePixel(tiles[i].x, v.left, k));
                    EXPECT_NEAR(tiles[i].w, 2050, 1 / k) << "a tile is stretched by less than a pixel";
                    if (i + 1 < tiles.size()) {
                        EXPECT_NEAR(tiles[i].x + tiles[i].w, tiles[i + 1].x, 1e-6) << "neighbours meet exactly";
                    }
                }
            }
        }
    }
}

TEST(Tiles, TheSkyAndTheLavaCoverTheViewDuringTheDropIn) {
    Sim s;
    RecordingRenderer rec;
    s.rt.gfx = &rec;
    s.Enter();
    for (int f = 0; f < 400; ++f) {
        s.Step();
        const View& v = s.rt.world.view;
        const double k = rec.OutputWidth() / v.w;
        // Each cloud layer and the lava, as the union of the tiles drawn.
        for (int layer : {1, 2, -1}) {
            const int spr = layer < 0 ? SPR(sLava) : SPR(sFondoBG);
            std::vector<Box> boxes;
            for (auto& c : rec.calls)
                if (c.sprite == spr && (layer < 0 || c.frame == layer)) boxes.push_back(RecordingRenderer::BoxOf(c));
            ASSERT_FALSE(boxes.empty()) << f;
            std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.l < b.l; });
            EXPECT_LE(boxes.front().l, v.l + 1e-6) << "frame " << f << ", layer " << layer;
            EXPECT_GE(boxes.back().r, v.l + v.w - 1e-6) << "frame " << f << ", layer " << layer;
            for (size_t i = 0; i + 1 < boxes.size(); ++i) {
                EXPECT_NEAR(boxes[i].r, boxes[i + 1].l, 1e-6) << "frame " << f << ", layer " << layer;
                EXPECT_TRUE(OnDevicePixel(boxes[i + 1].l, v.l, k)) << "frame " << f << ", layer " << layer;
            }
        }
        if (HasFailure()) return;
    }
}
