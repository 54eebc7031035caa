// A kept stretch must give the very pixels of SDL's own scaled copy: the same
// image, rectangle, blending and modulation drawn both ways on two software
// renderers over the same busy backdrop, compared byte for byte, on the
// frame that stretches the part that shows and on the frames that blit it
// again or stretch another part.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/kept_stretch.h"

namespace {
constexpr int kW = 640, kH = 360;

struct Image {
    int w, h;
    bool alpha;  // an image with transparent parts; else opaque (no alpha channel)
    bool clouds = false;  // mostly wholly clear, with colour left in the clear pixels
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;  // of the surface, with alpha
};

struct Look {
    SDL_BlendMode mode;
    Uint8 r, g, b, a;
};

// A busy picture, so that any other sampling or blending shows.
SDL_Surface* BusySurface(const Image& im, uint32_t seed) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, im.w, im.h, 32, im.alpha ? im.format : Uint32(SDL_PIXELFORMAT_RGB888));
    auto* px = static_cast<Uint32*>(s->pixels);
    std::mt19937 rng(seed);
    for (int y = 0; y < im.h; ++y)
        for (int x = 0; x < im.w; ++x) {
            Uint8 a = im.alpha ? Uint8((x * 37 + y * 11 + rng() % 3) % 256) : 255;
            // Clouds: a few blobs with soft edges in clear sky.
            if (im.clouds) {
                const int cx = x % 160 - 80, cy = y % 120 - 60;
                const int d = cx * cx / 4 + cy * cy - (x / 160 + y / 120) % 3 * 400;
                a = d < 500 ? 255 : d < 900 ? Uint8((900 - d) * 255 / 400) : 0;
            }
            px[y * s->pitch / 4 + x] = SDL_MapRGBA(s->format, Uint8(x * 29 + y), Uint8(y * 53 + rng() % 5), Uint8((x ^ y) * 7), a);
        }
    return s;
}

struct Canvas {
    SDL_Surface* surface;
    SDL_Renderer* r;
    SDL_Texture* backdrop = nullptr;
    SDL_Texture* image = nullptr;
    // `readable`: the image made as the renderer makes its large frames for
    // the kept stretches; else as SDL makes a texture of a surface.
    Canvas(const Image& im, bool readable, Uint32 outFormat = SDL_PIXELFORMAT_ARGB8888)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, outFormat)), r(SDL_CreateSoftwareRenderer(surface)) {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        SDL_Surface* b = BusySurface({kW, kH, false}, 7);
        backdrop = SDL_CreateTextureFromSurface(r, b);
        SDL_FreeSurface(b);
        SDL_Surface* s = BusySurface(im, 11);
        image = SDL_CreateTextureFromSurface(r, s);
        if (readable && image) image = KeptStretch::Readable(r, image, s);
        SDL_FreeSurface(s);
    }
    ~Canvas() {
        SDL_DestroyTexture(image);
        SDL_DestroyTexture(backdrop);
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(surface);
    }
    void Start(const SDL_Rect& viewport, const Look& l) {
        SDL_RenderSetViewport(r, nullptr);
        SDL_SetTextureBlendMode(backdrop, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(r, backdrop, nullptr, nullptr);
        if (viewport.w) SDL_RenderSetViewport(r, &viewport);
        SDL_SetTextureBlendMode(image, l.mode);
        SDL_SetTextureColorMod(image, l.r, l.g, l.b);
        SDL_SetTextureAlphaMod(image, l.a);
    }
    std::vector<Uint8> Pixels() {
        SDL_RenderFlush(r);
        auto* p = static_cast<Uint8*>(surface->pixels);
        return {p, p + size_t(surface->pitch) * kH};
    }
};

// Draws `dsts` in turn (one a frame) both ways; fails on the first frame
// whose pixels differ. Returns how many copies the kept stretch drew.
int DrawBothWays(const Image& im, const Look& look, const SDL_Rect& viewport, const std::vector<SDL_FRect>& dsts,
                 Uint32 outFormat = SDL_PIXELFORMAT_ARGB8888) {
    Canvas sdl(im, false, outFormat), ours(im, true, outFormat);
    EXPECT_TRUE(sdl.r && ours.r && sdl.image && ours.image) << SDL_GetError();
    if (!sdl.image || !ours.image) return 0;
    KeptStretch kept(ours.r);
    int drawn = 0;
    uint64_t frame = 0;
    for (const SDL_FRect& d : dsts) {
        ++frame;
        sdl.Start(viewport, look);
        SDL_RenderCopyF(sdl.r, sdl.image, nullptr, &d);
        ours.Start(viewport, look);
        if (kept.Copy(ours.image, d, kW, kH, frame)) ++drawn;
        else SDL_RenderCopyF(ours.r, ours.image, nullptr, &d);
        if (sdl.Pixels() != ours.Pixels()) {
            ADD_FAILURE() << "pixels differ on frame " << frame << ", rectangle " << d.x << ", " << d.y << ", " << d.w
                          << " x " << d.h;
            break;
        }
        kept.Expire(frame);
    }
    return drawn;
}

constexpr Look kOpaque{SDL_BLENDMODE_NONE, 255, 255, 255, 255};
constexpr Look kBlended{SDL_BLENDMODE_BLEND, 255, 255, 255, 255};
constexpr Look kFaded{SDL_BLENDMODE_BLEND, 255, 255, 255, 180};
constexpr Look kTinted{SDL_BLENDMODE_BLEND, 200, 120, 255, 255};
constexpr Look kAdded{SDL_BLENDMODE_ADD, 255, 255, 255, 200};
constexpr Look kMultiplied{SDL_BLENDMODE_MOD, 255, 255, 255, 255};
constexpr Look kMul{SDL_BLENDMODE_MUL, 230, 255, 140, 160};
constexpr SDL_Rect kWhole{0, 0, 0, 0};
constexpr SDL_Rect kBarsAbove{0, 45, kW, 270};  // a wide picture in the output
constexpr SDL_Rect kBarsBeside{81, 0, 477, kH};  // a narrow one
}  // namespace

TEST(KeptStretch, BlitsTheVeryPixelsOfSdlsScaledCopy) {
    const Image small{97, 61, true}, smallOpaque{97, 61, false}, large{900, 500, true}, sky{820, 540, false};
    const Image clouds{1025, 675, true, true, SDL_PIXELFORMAT_ABGR8888}, fewClouds{300, 200, true, true};
    const struct {
        const char* what;
        Image image;
        SDL_FRect dst;
        Look look;
        SDL_Rect viewport;
        int ours;  // of the seven frames below, those drawn by the kept stretch (else left to SDL)
    } cases[] = {
        {"wider than the output, opaque, unblended", smallOpaque, {-301.7f, -20.2f, 1210.9f, 420.6f}, kOpaque, kWhole, 7},
        {"an opaque sky around the output", sky, {-93.4f, -61.8f, 831.3f, 547.9f}, kOpaque, kWhole, 7},
        {"an opaque sky, blended anyway", sky, {-93.4f, -61.8f, 831.3f, 547.9f}, kBlended, kWhole, 7},
        {"past the left edge", small, {-200.5f, 30.9f, 500.3f, 300.2f}, kBlended, kWhole, 7},
        {"past the right edge, faded", small, {200.5f, 10.9f, 700.3f, 300.2f}, kFaded, kWhole, 7},
        {"added light, past the top", small, {-5.0f, -80.5f, 400.2f, 300.7f}, kAdded, kWhole, 7},
        {"past the bottom, tinted", small, {100.0f, 200.0f, 333.0f, 222.0f}, kTinted, kWhole, 7},
        {"past the top left corner, multiplied", small, {-40.9f, -30.1f, 400.0f, 250.0f}, kMultiplied, kWhole, 7},
        {"past the top right corner", large, {400.2f, -100.7f, 700.0f, 389.0f}, kMul, kWhole, 7},
        {"past the bottom left corner, shrunk", large, {-300.3f, 100.6f, 640.0f, 359.0f}, kBlended, kWhole, 7},
        {"past the bottom right corner, shrunk", large, {300.3f, 200.6f, 899.0f, 501.0f}, kFaded, kWhole, 7},
        {"a pixel narrower and a pixel taller than the image", large, {-1.5f, -33.0f, 899.0f, 501.0f}, kTinted, kWhole, 7},
        {"a pixel past the right edge only", small, {0.0f, 0.0f, 641.0f, 360.0f}, kBlended, kWhole, 7},
        {"clouds past every edge, blended", clouds, {-150.5f, -90.2f, 1000.3f, 700.9f}, kBlended, kWhole, 7},
        {"clouds, faded", clouds, {-150.5f, -90.2f, 1000.3f, 700.9f}, kFaded, kWhole, 7},
        {"clouds, tinted, past the left edge", clouds, {-250.5f, 40.2f, 800.3f, 500.9f}, kTinted, kWhole, 7},
        {"clouds, added light", fewClouds, {-100.0f, -100.0f, 1200.0f, 800.0f}, kAdded, kWhole, 7},
        {"clouds, multiplied", fewClouds, {-100.0f, -100.0f, 1200.0f, 800.0f}, kMultiplied, kWhole, 7},
        {"clouds, multiplied and faded", clouds, {-150.5f, -90.2f, 1000.3f, 700.9f}, kMul, kWhole, 7},
        {"clouds unblended", clouds, {-150.5f, -90.2f, 1000.3f, 700.9f}, kOpaque, kWhole, 7},
        {"clouds, letterboxed", clouds, {-150.5f, -90.2f, 1000.3f, 700.9f}, kFaded, kBarsBeside, 7},
        {"just inside the output", small, {1.0f, 1.0f, 637.0f, 357.0f}, kBlended, kWhole, 0},
        {"inside the output, tinted", small, {20.4f, 30.6f, 500.8f, 290.1f}, kTinted, kWhole, 0},
        {"multiplied, inside", small, {60.0f, 40.0f, 333.0f, 222.0f}, kMultiplied, kWhole, 0},
        {"the same size as the image", large, {-100.0f, -70.0f, 900.0f, 500.0f}, kBlended, kWhole, 1},  // grown: scaled
        {"letterboxed above and below, past the output", small, {-40.3f, -10.0f, 700.0f, 400.0f}, kBlended, kBarsAbove, 7},
        {"letterboxed, fractions past the picture's corner", small, {-40.7f, -60.6f, 700.2f, 420.9f}, kFaded, kBarsAbove, 7},
        {"letterboxed beside, past the output", large, {-100.6f, -20.2f, 700.0f, 420.0f}, kAdded, kBarsBeside, 7},
        {"letterboxed beside, past the picture but not the output", small, {-50.5f, 10.5f, 500.0f, 300.0f}, kBlended, kBarsBeside, 0},
        {"letterboxed, inside the picture", small, {10.2f, 5.7f, 420.0f, 250.9f}, kBlended, kBarsAbove, 0},
        {"letterboxed, across the picture's edge", small, {10.2f, -30.0f, 420.0f, 250.9f}, kBlended, kBarsAbove, 0},
        {"letterboxed, only the bars' part past the output", small, {10.2f, -50.0f, 420.0f, 250.9f}, kBlended, kBarsAbove, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The same rectangle frame after frame (kept), then slid across,
        // moved down, grown, nudged by a fraction (stretched anew, or kept
        // where the pixels are the same) and back.
        const SDL_FRect d = c.dst;
        const SDL_FRect slid{d.x + 1, d.y, d.w, d.h}, moved{d.x, d.y - 1, d.w, d.h}, grown{d.x, d.y, d.w + 1, d.h + 1},
            nudged{d.x + 0.3f, d.y + 0.4f, d.w, d.h};
        const int drawn = DrawBothWays(c.image, c.look, c.viewport, {d, d, slid, moved, grown, nudged, d});
        EXPECT_EQ(drawn, c.ours);
    }
}

TEST(KeptStretch, TilesOfOneImageInAFrameAndAWindowsPixelFormat) {
    // A cloud layer: one image drawn as three tiles side by side a frame,
    // drifting, into an output without alpha (a window's surface).
    const Image cloud{900, 300, true, true, SDL_PIXELFORMAT_ABGR8888};
    for (Uint32 out : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
        SCOPED_TRACE(SDL_GetPixelFormatName(out));
        Canvas sdl(cloud, false, out), ours(cloud, true, out);
        ASSERT_TRUE(sdl.r && ours.r && sdl.image && ours.image) << SDL_GetError();
        KeptStretch kept(ours.r);
        for (uint64_t frame = 1; frame <= 5; ++frame) {
            sdl.Start(kWhole, kFaded);
            ours.Start(kWhole, kFaded);
            for (int tile = 0; tile < 3; ++tile) {
                const SDL_FRect d{-500.0f + tile * 450.0f + frame * 0.7f, -20.0f, 450.0f, 250.0f};
                SDL_RenderCopyF(sdl.r, sdl.image, nullptr, &d);
                if (!kept.Copy(ours.image, d, kW, kH, frame)) SDL_RenderCopyF(ours.r, ours.image, nullptr, &d);
            }
            ASSERT_EQ(sdl.Pixels(), ours.Pixels()) << "frame " << frame;
        }
    }
}

TEST(KeptStretch, PartsStayRightWhenTheirTexturesAreTakenForOthers) {
    // More sizes than an image keeps parts for, each then drifting inside
    // its margin and back: every part's texture is taken over by another
    // part, whose blit must show none of what was there before.
    const Image clouds{1025, 675, true, true, SDL_PIXELFORMAT_ABGR8888};
    std::vector<SDL_FRect> frames;
    for (int size = 0; size < 6; ++size) {
        const float grow = float(size * 37);
        for (float drift : {0.0f, 5.5f, 11.2f, 20.7f, -7.9f, -19.6f, 0.0f})
            frames.push_back({-150.5f + drift - grow / 2, -90.2f + drift / 2, 1000.3f + grow, 700.9f + grow / 2});
    }
    for (const Look& look : {kBlended, kOpaque, kAdded}) {
        SCOPED_TRACE(look.mode);
        EXPECT_EQ(DrawBothWays(clouds, look, kWhole, frames), int(frames.size()));
    }
}

TEST(KeptStretch, RandomImagesRectanglesAndLooks) {
    std::mt19937 rng(1224);
    auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto real = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    const Look looks[] = {kOpaque, kBlended, kFaded, kTinted, kAdded, kMultiplied, kMul};
    const SDL_Rect viewports[] = {kWhole, kBarsAbove, kBarsBeside};
    int ours = 0;
    const int n = 60;
    for (int i = 0; i < n; ++i) {
        const Image im{in(2, 1000), in(2, 700), in(0, 3) != 0, in(0, 1) != 0, in(0, 1) ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_ABGR8888};
        const float w = real(260, 1400), h = real(260, 900);
        const SDL_FRect d{real(-w + 10, kW - 10), real(-h + 10, kH - 10), w, h};
        const SDL_FRect moved{d.x + real(-3, 3), d.y + real(-3, 3), d.w, d.h};
        SCOPED_TRACE(::testing::Message() << "case " << i << ": " << im.w << " x " << im.h << " to " << d.x << ", "
                                          << d.y << ", " << w << " x " << h);
        ours += DrawBothWays(im, looks[in(0, 6)], viewports[in(0, 2)], {d, moved});
        if (HasFailure()) break;
    }
    // Most of them reach past the output: the kept stretch was put to the test.
    EXPECT_GT(ours, n);
}

TEST(KeptStretch, LeavesToSdlWhatItCannotReproduce) {
    const Image im{200, 150, true};
    Canvas c(im, true);
    ASSERT_TRUE(c.r && c.image) << SDL_GetError();
    KeptStretch kept(c.r);
    const SDL_FRect big{-10, -10, 700, 400};
    c.Start(kWhole, kBlended);
    EXPECT_TRUE(kept.Copy(c.image, big, kW, kH, 1)) << "the case it takes";
    EXPECT_FALSE(kept.Copy(c.image, {-10, -10, 200, 150}, kW, kH, 1)) << "too small";
    EXPECT_FALSE(kept.Copy(c.image, {-10, -10, 200.9f, 150.5f}, kW, kH, 1)) << "unscaled once on whole pixels";
    EXPECT_FALSE(kept.Copy(c.image, {-10, -10, 0.5f, 900}, kW, kH, 1)) << "nothing to draw";
    EXPECT_FALSE(kept.Copy(c.image, {700, 10, 700, 400}, kW, kH, 1)) << "off the output";
    EXPECT_FALSE(kept.Copy(c.backdrop, big, kW, kH, 1)) << "pixels it cannot read";
    SDL_SetTextureScaleMode(c.image, SDL_ScaleModeNearest);
    EXPECT_FALSE(kept.Copy(c.image, big, kW, kH, 1)) << "not stretched bilinearly";
    SDL_SetTextureScaleMode(c.image, SDL_ScaleModeLinear);
    SDL_RenderSetScale(c.r, 2, 2);
    EXPECT_FALSE(kept.Copy(c.image, big, kW, kH, 1)) << "a scaled renderer";
    SDL_RenderSetScale(c.r, 1, 1);
    const SDL_Rect clip{5, 5, 100, 100};
    SDL_RenderSetClipRect(c.r, &clip);
    EXPECT_FALSE(kept.Copy(c.image, big, kW, kH, 1)) << "clipped";
    SDL_RenderSetClipRect(c.r, nullptr);
    SDL_Texture* target = SDL_CreateTexture(c.r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 64, 64);
    SDL_SetRenderTarget(c.r, target);
    EXPECT_FALSE(kept.Copy(c.image, big, kW, kH, 1)) << "into a texture";
    SDL_SetRenderTarget(c.r, nullptr);
    SDL_DestroyTexture(target);
    EXPECT_TRUE(kept.Copy(c.image, big, kW, kH, 2)) << "and takes it again";
    kept.Expire(2 + KeptStretch::kKeptFrames + 1);
    EXPECT_TRUE(kept.Copy(c.image, big, kW, kH, 2 + KeptStretch::kKeptFrames + 2)) << "forgotten, then stretched anew";
}
