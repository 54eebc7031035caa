// A kept stretch must give the very pixels of SDL's own scaled copy: the same
// image, rectangle, blending and modulation drawn both ways on two software
// renderers, compared pixel for pixel, on the frame that keeps the stretch
// and on the frames that blit it.
#include <gtest/gtest.h>

#include <vector>

#include "platform/kept_stretch.h"

namespace {
constexpr int kW = 640, kH = 360;

struct Case {
    const char* what;
    SDL_FRect dst;
    SDL_BlendMode mode;
    Uint8 r, g, b, a;
    SDL_Rect viewport;  // w == 0: the whole output
    bool alpha;         // an image with transparent parts
    bool kept;          // drawn from a kept stretch once the size comes again
};

struct Canvas {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    SDL_Texture* image = nullptr;
    explicit Canvas(bool alpha) {
        // A busy picture, so that any other sampling shows.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 97, 61, 32, alpha ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888);
        auto* px = static_cast<Uint32*>(s->pixels);
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                Uint8 a = alpha ? Uint8((x * 37 + y * 11) % 256) : 255;
                px[y * s->pitch / 4 + x] = SDL_MapRGBA(s->format, Uint8(x * 29 + y), Uint8(y * 53), Uint8((x ^ y) * 7), a);
            }
        image = SDL_CreateTextureFromSurface(r, s);
        SDL_FreeSurface(s);
    }
    ~Canvas() {
        SDL_DestroyTexture(image);
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(surface);
    }
    void Start(const Case& c) {
        SDL_RenderSetViewport(r, nullptr);
        SDL_SetRenderDrawColor(r, 40, 90, 160, 255);
        SDL_RenderClear(r);
        if (c.viewport.w) SDL_RenderSetViewport(r, &c.viewport);
        SDL_SetTextureBlendMode(image, c.mode);
        SDL_SetTextureColorMod(image, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(image, c.a);
    }
    std::vector<Uint8> Pixels() {
        SDL_RenderFlush(r);
        auto* p = static_cast<Uint8*>(surface->pixels);
        return {p, p + size_t(surface->pitch) * kH};
    }
};
}  // namespace

TEST(KeptStretch, BlitsTheVeryPixelsOfSdlsScaledCopy) {
    const Case cases[] = {
        {"wider than the output, opaque, unblended", {-301.7f, -20.2f, 1210.9f, 420.6f}, SDL_BLENDMODE_NONE, 255, 255, 255, 255, {}, false, true},
        {"past the right edge, blended, faded", {200.5f, 10.9f, 700.3f, 300.2f}, SDL_BLENDMODE_BLEND, 255, 255, 255, 180, {}, true, true},
        {"inside the output, tinted", {20.4f, 30.6f, 500.8f, 290.1f}, SDL_BLENDMODE_BLEND, 200, 120, 255, 255, {}, true, false},
        {"added light, past the top", {-5.0f, -80.5f, 400.2f, 300.7f}, SDL_BLENDMODE_ADD, 255, 255, 255, 200, {}, true, true},
        {"multiplied, inside", {60.0f, 40.0f, 333.0f, 222.0f}, SDL_BLENDMODE_MOD, 255, 255, 255, 255, {}, true, false},
        {"letterboxed viewport, past the output", {-40.3f, -10.0f, 700.0f, 400.0f}, SDL_BLENDMODE_BLEND, 255, 255, 255, 255, {0, 45, kW, 270}, true, true},
        {"letterboxed viewport, inside it", {10.2f, 5.7f, 420.0f, 250.9f}, SDL_BLENDMODE_BLEND, 255, 255, 255, 255, {0, 45, kW, 270}, true, false},
        {"letterboxed viewport, across its edge", {10.2f, -30.0f, 420.0f, 250.9f}, SDL_BLENDMODE_BLEND, 255, 255, 255, 255, {0, 45, kW, 270}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas sdl(c.alpha), kept(c.alpha);
        ASSERT_TRUE(sdl.r && kept.r && sdl.image && kept.image) << SDL_GetError();
        KeptStretch cache(kept.r);
        int blitted = 0;
        for (uint64_t frame = 1; frame <= 4; ++frame) {
            sdl.Start(c);
            SDL_RenderCopyF(sdl.r, sdl.image, nullptr, &c.dst);
            kept.Start(c);
            if (cache.Copy(kept.image, c.dst, kW, kH, frame)) ++blitted;
            else SDL_RenderCopyF(kept.r, kept.image, nullptr, &c.dst);
            if (sdl.Pixels() != kept.Pixels()) { ADD_FAILURE() << "pixels differ on frame " << frame; break; }
        }
        // The first meeting of a size leaves it to SDL; the same size again is kept.
        EXPECT_EQ(blitted, c.kept ? 3 : 0);
    }
}

TEST(KeptStretch, FreesWhatIsNoLongerDrawnAndLeavesSmallImagesToSdl) {
    Canvas kept(true);
    KeptStretch cache(kept.r);
    kept.Start({"", {}, SDL_BLENDMODE_BLEND, 255, 255, 255, 255, {}, true, true});
    const SDL_FRect big{-10, -10, 700, 400}, small{-10, -10, 200, 150};
    EXPECT_FALSE(cache.Copy(kept.image, small, kW, kH, 1));
    EXPECT_FALSE(cache.Copy(kept.image, small, kW, kH, 2)) << "too small to keep";
    EXPECT_FALSE(cache.Copy(kept.image, big, kW, kH, 3));
    EXPECT_TRUE(cache.Copy(kept.image, big, kW, kH, 4));
    cache.Expire(4 + KeptStretch::kKeptFrames + 1);
    EXPECT_FALSE(cache.Copy(kept.image, big, kW, kH, 4 + KeptStretch::kKeptFrames + 2)) << "forgotten: met anew";
}
