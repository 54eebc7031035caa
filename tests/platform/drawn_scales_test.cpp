// Images are rasterised no finer than the game ever draws them. The recorded
// runs of every screen play back here with a renderer that notes each image's
// largest draw: none may come out larger than the table says, or that image
// would be drawn from too few pixels on a large display.
// TF_PRINT_DRAWN_SCALES=1 prints the table the runs measure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "app/prepare_run.h"
#include "audio/null_audio.h"
#include "core/frame.h"
#include "core/gfx.h"
#include "core/headless_window.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "core/sprites.h"
#include "platform/drawn_scales.h"
#include "platform/options.h"
#include "platform/replay_run.h"
#include "platform/sdl_renderer.h"
#include "platform/startup.h"

namespace {
// Every image's largest draw, in picture pixels per image pixel on a picture
// of the design's height.
struct DrawnScales final : NullRenderer {
    std::map<int, double> most;
    // Where the largest draw of each image was met, to say in a failure.
    std::map<int, std::string> where;
    std::string now;
    // Images drawn from their own texture, per frame (those only multiplied
    // into the picture are rasterised anew and need none).
    std::set<int> textured, frameTextured;
    // Images a scene drew without them being made ready for it, and where.
    std::map<std::string, std::string> strays;

    bool Active() const override { return true; }
    void BeginFrame() override { frameTextured.clear(); }
    void Note(int sprite, double xs, double ys, bool texture = true) {
        if (texture) {
            textured.insert(sprite);
            frameTextured.insert(sprite);
        }
        // The screen space and the world's view have the picture's shape (the
        // title's view is shown whole inside it): their height alone tells
        // how many picture pixels a unit covers, at most.
        const double units = CurrentSpace() == Space::World ? viewH_ : screenH_;
        const double d = std::max(std::fabs(xs), std::fabs(ys)) * kDesignHeight / units;
        double& m = most[sprite];
        if (d > m) {
            m = d;
            where[sprite] = now;
        }
    }
    void Sprite(int s, int, double, double, const DrawParams& p) override { Note(s, p.xscale, p.yscale); }
    void SpriteStretched(int s, int, double, double, double w, double h, const DrawParams&) override {
        const SpriteInfo& i = Sprites().Get(s);
        Note(s, w / std::max(1.0, double(i.w)), h / std::max(1.0, double(i.h)));
    }
    void MultiplyInverse(int s, int, double, double, double w, double h, double) override {
        const SpriteInfo& i = Sprites().Get(s);
        Note(s, w / std::max(1.0, double(i.w)), h / std::max(1.0, double(i.h)), false);
    }
};

// Plays a recorded run back (as the headless harness does) with `gfx` drawing every frame.
void PlayBack(const std::string& replay, bool touchKeys, DrawnScales& gfx) {
    Options o;
    o.replay = std::string(TF_FIXTURE_DIR) + "/" + replay;
    // The settings are part of what a replay checks: one changed is not verified.
    o.verify = !touchKeys;
    std::string error;
    ASSERT_TRUE(LoadReplay(o, error)) << error;
    Runtime rt;
    NullAudio audio;
    HeadlessWindow window;
    window.displayW = o.displayW;
    window.displayH = o.displayH;
    std::unique_ptr<FileStore> files = ReplayStore(o.replayed);
    rt.audio = &audio;
    rt.gfx = &gfx;
    rt.window = &window;
    rt.files = files.get();
    ASSERT_TRUE(PrepareRun(rt, o, error)) << error;
    if (touchKeys) rt.settings.touchKeys = TouchKeys::On;
    RunTapes tapes;
    ASSERT_TRUE(tapes.Start(o, rt, error)) << error;
    rt.world.EnterRoom(o.room);
    FrameReport report;
    long f = 0;
    for (; f < o.frames && !rt.quit; ++f) {
        tapes.BeforeFrame(f, rt);
        gfx.now = replay + " frame " + std::to_string(f) + " room " + rt.world.Room();
        const ArtScene before = SceneOf(rt);
        const bool touchBefore = TouchKeysOn(rt);
        RunFrame(rt, report);
        // The art made ready for the scene the frame began in, or the one it
        // turned into, holds every image it drew.
        const ArtScene after = SceneOf(rt);
        std::vector<int> ready = SceneImages(before, touchBefore), more = SceneImages(after, TouchKeysOn(rt));
        ready.insert(ready.end(), more.begin(), more.end());
        for (int id : gfx.frameTextured) {
            if (std::find(ready.begin(), ready.end(), id) != ready.end()) continue;
            const std::string& name = Sprites().Get(id).name;
            if (!gfx.strays.count(name)) gfx.strays[name] = gfx.now;
        }
        // Drawing every frame must not change the run.
        ASSERT_TRUE(tapes.AfterFrame(f, rt, report, error)) << error;
    }
    ASSERT_TRUE(tapes.End(f, rt, error)) << error;
}

// Every recorded run, and the one through every screen again with the on-screen keys.
void PlayAll(DrawnScales& gfx) {
    for (const char* replay : {"every_screen.replay", "tournament.replay", "defeat.replay", "coop.replay"}) {
        SCOPED_TRACE(replay);
        PlayBack(replay, false, gfx);
        if (::testing::Test::HasFatalFailure()) return;
    }
    SCOPED_TRACE("every_screen.replay with the on-screen keys");
    PlayBack("every_screen.replay", true, gfx);
}
}  // namespace

TEST(DrawnScales, NoImageOfTheRecordedRunsIsDrawnLargerThanItsTable) {
    DrawnScales gfx;
    PlayAll(gfx);
    if (HasFatalFailure()) return;
    ASSERT_GT(gfx.most.size(), 50u) << "the runs drew hardly any images";
    const bool print = std::getenv("TF_PRINT_DRAWN_SCALES") != nullptr;
    for (const auto& [sprite, measured] : gfx.most) {
        const std::string& name = Sprites().Get(sprite).name;
        const double d = gfx.textured.count(sprite) ? measured : 0.0;
        if (print) std::printf("    {\"%s\", %.2f},\n", name.c_str(), d == 0 ? 0.0 : std::ceil(d * 100 - 1e-6) / 100);
        const double table = LargestDrawnScale(name);
        // An image not in the table is rasterised at the display's full resolution.
        if (table < 0) continue;
        if (d == 0) {
            EXPECT_EQ(table, 0) << name << " is only multiplied into the picture";
            continue;
        }
        EXPECT_LE(d, table + 1e-9) << name << " is drawn at " << d << " of its size (" << gfx.where[sprite]
                                   << "), more than the " << table << " it is rasterised for";
    }
}

TEST(DrawnScales, EveryScenesArtHoldsWhatItDraws) {
    DrawnScales gfx;
    PlayAll(gfx);
    if (HasFatalFailure()) return;
    for (const auto& [name, where] : gfx.strays) ADD_FAILURE() << name << " is drawn where its art is not made ready (" << where << ")";
}

TEST(DrawnScales, AnImageIsRasterisedForItsLargestDrawWithinItsSizeAndTheMost) {
    // An image drawn at most at half its size, on displays of each height.
    SpriteInfo s;
    s.name = "sGUISettingsIcon";
    s.w = 200;
    s.h = 80;
    const double drawn = LargestDrawnScale(s.name);
    ASSERT_GT(drawn, 0);
    ASSERT_LT(drawn, 1);
    EXPECT_EQ(SdlRenderer::ScaleFor(s, 1.0), 1.0);  // the design's display: as before
    EXPECT_EQ(SdlRenderer::ScaleFor(s, 1.0 / drawn * 0.9), 1.0);  // never coarser than its own size
    EXPECT_DOUBLE_EQ(SdlRenderer::ScaleFor(s, 1.5 / drawn), 1.5);
    EXPECT_EQ(SdlRenderer::ScaleFor(s, 100.0), SdlRenderer::kMaxRasterScale);
    // Not measured: the display's full resolution, within the most.
    s.name = "sNeverMeasured";
    EXPECT_EQ(SdlRenderer::ScaleFor(s, 1.5), 1.5);
    EXPECT_EQ(SdlRenderer::ScaleFor(s, 2.8), SdlRenderer::kMaxRasterScale);
    // Very large images stay at their own size.
    s.w = 2050;
    s.h = 1350;
    EXPECT_EQ(SdlRenderer::ScaleFor(s, 2.8), 1.0);
}
