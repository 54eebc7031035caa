// A window of any shape shows the whole picture in its own shape, and the
// pointer is found in it.
#include <gtest/gtest.h>

#include <memory>

#include "platform/letterbox.h"
#include "platform/sdl_renderer.h"

TEST(Letterbox, ThePictureKeepsItsShape) {
    struct Case {
        int outW, outH;
        PictureRect want;
    } cases[] = {
        {1366, 768, {0, 0, 1366, 768}},     // the design size: no bars
        {2732, 1536, {0, 0, 2732, 1536}},   // twice that (HiDPI): no bars, every pixel
        {1000, 1000, {0, 219, 1000, 562}},  // square: bars above and below
        {2000, 768, {317, 0, 1366, 768}},   // wide: bars left and right
        {1920, 1080, {0, 0, 1920, 1080}},   // 16:9 is near enough the design's shape to fill it
        {300, 100, {61, 0, 178, 100}},
        {0, 100, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        PictureRect p = Letterbox(c.outW, c.outH, 1366, 768);
        EXPECT_EQ(p.x, c.want.x) << c.outW << "x" << c.outH;
        EXPECT_EQ(p.y, c.want.y) << c.outW << "x" << c.outH;
        EXPECT_EQ(p.w, c.want.w) << c.outW << "x" << c.outH;
        EXPECT_EQ(p.h, c.want.h) << c.outW << "x" << c.outH;
    }
}

TEST(Letterbox, ThePointerIsTakenInsideThePicture) {
    struct Case {
        double wx, wy;
        int winW, winH, outW, outH;
        double fx, fy;
    } cases[] = {
        {683, 384, 1366, 768, 1366, 768, 0.5, 0.5},
        {683, 384, 1366, 768, 2732, 1536, 0.5, 0.5},   // HiDPI: window units are two pixels
        {1366, 768, 1366, 768, 2732, 1536, 1, 1},
        {500, 219, 1000, 1000, 1000, 1000, 0.5, 0},   // the picture's top edge, below the bar
        {500, 500, 1000, 1000, 1000, 1000, 0.5, 0.5},
        {500, 100, 1000, 1000, 1000, 1000, 0.5, -119.0 / 562},  // over the bar: outside the picture
        {317, 0, 2000, 768, 2000, 768, 0, 0},
        {158.5, 0, 1000, 384, 2000, 768, 0, 0},       // wide and HiDPI together
    };
    for (const Case& c : cases) {
        PictureRect p = Letterbox(c.outW, c.outH, 1366, 768);
        double fx = 0, fy = 0;
        PointerInPicture(c.wx, c.wy, c.winW, c.winH, c.outW, c.outH, p, fx, fy);
        EXPECT_NEAR(fx, c.fx, 1e-3) << c.wx << "," << c.wy << " in " << c.winW << "x" << c.winH;
        EXPECT_NEAR(fy, c.fy, 1e-3) << c.wx << "," << c.wy << " in " << c.winW << "x" << c.winH;
    }
}

namespace {
// An output of w x h pixels that SDL's software renderer draws into.
// The game's renderer on it, a frame begun with the screen and the view given.
struct SoftwareOutput {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<SdlRenderer> gfx;
    SoftwareOutput(int w, int h, double screenW, double screenH) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface) sdl = SDL_CreateSoftwareRenderer(surface);
        if (!sdl) return;
        gfx = std::make_unique<SdlRenderer>(sdl, 1.0);
        gfx->SetScreenSize(screenW, screenH);
    }
    void Begin() {
        gfx->BeginFrame();
        gfx->Clear(Color{53, 41, 90});
    }
    void Show() {
        gfx->EndFrame();
        SDL_RenderPresent(sdl);
    }
    ~SoftwareOutput() {
        gfx.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }
};

// The colour of one pixel of a surface the software renderer drew into.
Uint32 PixelAt(SDL_Surface* s, int x, int y) {
    return static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] & 0xffffff;
}
}  // namespace

TEST(Letterbox, TheRendererDrawsOnlyIntoThePicture) {
    // A square screen in a wide output: the picture is 768 x 768 in the middle.
    SoftwareOutput o(1366, 768, 768, 768);
    ASSERT_TRUE(o.gfx);
    SDL_Surface* out = o.surface;
    {
        SdlRenderer& gfx = *o.gfx;
        o.Begin();
        gfx.SetSpace(Space::Screen);
        gfx.Rect(-10, -10, 778, 778, Color{255, 0, 0}, 1);  // past every edge, as the pause's veil is
        gfx.Rect(0, 0, 10, 10, Color{0, 255, 0}, 1);        // the screen's top-left corner
        o.Show();
        EXPECT_EQ(gfx.Picture().x, 299);
        EXPECT_EQ(gfx.Picture().w, 768);
        EXPECT_EQ(PixelAt(out, 100, 384), 0u) << "the bar stays dark";
        EXPECT_EQ(PixelAt(out, 1300, 384), 0u);
        EXPECT_EQ(PixelAt(out, 683, 384), 0xff0000u);
        EXPECT_EQ(PixelAt(out, 302, 3), 0x00ff00u) << "the screen's corner is the picture's corner";
        EXPECT_EQ(PixelAt(out, 296, 3), 0u);
    }
}

TEST(Letterbox, TheWorldAndTheScreenFillThePictureNotTheOutput) {
    // A 16:9 picture in a taller output: bars above and below. The world's
    // view and the screen both end at the picture's bottom right, not past it.
    SoftwareOutput o(1000, 1000, 1366, 768);
    ASSERT_TRUE(o.gfx);
    SDL_Surface* out = o.surface;
    {
        SdlRenderer& gfx = *o.gfx;
        gfx.SetView(100, 200, 1366, 768);
        o.Begin();
        gfx.SetSpace(Space::World);
        gfx.Rect(100 + 1356, 200 + 758, 100 + 1366, 200 + 768, Color{255, 0, 0}, 1);  // the view's corner
        gfx.SetSpace(Space::Screen);
        gfx.Rect(0, 748, 10, 768, Color{0, 255, 0}, 1);  // the screen's bottom-left corner
        o.Show();
        const PictureRect p = gfx.Picture();
        EXPECT_EQ(p.w, 1000);
        EXPECT_EQ(p.h, 562);
        EXPECT_EQ(PixelAt(out, 997, p.y + p.h - 3), 0xff0000u) << "the view ends at the picture's bottom";
        EXPECT_EQ(PixelAt(out, 997, p.y + p.h + 3), 0u) << "and not in the bar below it";
        EXPECT_EQ(PixelAt(out, 3, p.y + p.h - 3), 0x00ff00u);
        EXPECT_EQ(PixelAt(out, 3, p.y + p.h + 3), 0u);
    }
}
