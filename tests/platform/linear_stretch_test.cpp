// Any part of our bilinear stretch must hold the very bytes SDL's own
// stretch of the whole image holds there: sizes up and down, odd, a pixel
// apart, tiny, and parts at every edge and corner, compared byte for byte.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/linear_stretch.h"

namespace {
// A busy image whose four bytes a pixel all vary, so that any other weight,
// rounding or neighbour shows.
SDL_Surface* Busy(int w, int h, uint32_t seed) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w * 4; ++x) row[x] = uint8_t(rng());
    }
    return s;
}

struct Sizes {
    int srcW, srcH, dstW, dstH;
};

// Compares the part [x, x + w) x [y, y + h) with SDL's whole stretch; the
// first differing pixel is reported.
::testing::AssertionResult SamePart(const Sizes& s, uint32_t seed, int x, int y, int w, int h) {
    SDL_Surface* src = Busy(s.srcW, s.srcH, seed);
    SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormat(0, s.dstW, s.dstH, 32, SDL_PIXELFORMAT_ARGB8888);
    if (SDL_SoftStretchLinear(src, nullptr, whole, nullptr) != 0) return ::testing::AssertionFailure() << SDL_GetError();
    // Room around the part, to catch a write past it.
    const int pitch = (w + 2) * 4;
    std::vector<uint8_t> out(size_t(pitch) * size_t(h + 2), 0xA5);
    LinearStretch st;
    st.Part(static_cast<const uint8_t*>(src->pixels), src->pitch, s.srcW, s.srcH, s.dstW, s.dstH, x, y, w, h,
            out.data() + pitch + 4, pitch);
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    for (int r = 0; r < h + 2 && result; ++r)
        for (int c = 0; c < w + 2; ++c) {
            const uint8_t* ours = out.data() + r * pitch + c * 4;
            const bool inside = r >= 1 && r <= h && c >= 1 && c <= w;
            uint8_t want[4] = {0xA5, 0xA5, 0xA5, 0xA5};
            if (inside) std::memcpy(want, static_cast<uint8_t*>(whole->pixels) + (y + r - 1) * whole->pitch + (x + c - 1) * 4, 4);
            if (std::memcmp(ours, want, 4) != 0) {
                result = ::testing::AssertionFailure()
                         << (inside ? "pixel differs" : "written outside the part") << " at (" << x + c - 1 << ", "
                         << y + r - 1 << ") of " << s.srcW << "x" << s.srcH << " -> " << s.dstW << "x" << s.dstH;
                break;
            }
        }
    SDL_FreeSurface(whole);
    SDL_FreeSurface(src);
    return result;
}
}  // namespace

TEST(LinearStretch, AnyPartHoldsTheBytesOfSdlsWholeStretch) {
    const struct {
        const char* what;
        Sizes sizes;
    } cases[] = {
        {"enlarged", {61, 47, 333, 190}},
        {"shrunk", {301, 211, 97, 64}},
        {"enlarged across, shrunk down", {40, 300, 257, 41}},
        {"odd to even", {97, 61, 1210, 420}},
        {"a pixel larger", {120, 80, 121, 81}},
        {"a pixel smaller", {120, 80, 119, 79}},
        {"the same size one way", {90, 70, 90, 211}},
        {"two pixels to many", {2, 2, 77, 53}},
        {"to a single pixel", {50, 40, 1, 1}},
        {"a sky scaled past the picture", {2050, 1350, 2731, 1799}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Sizes& s = c.sizes;
        const int w = s.dstW, h = s.dstH;
        EXPECT_TRUE(SamePart(s, 1, 0, 0, w, h)) << "the whole";
        // Parts at each edge and corner, and one inside.
        const int pw = std::max(1, w / 3), ph = std::max(1, h / 3);
        const int xs[] = {0, (w - pw) / 2, w - pw}, ys[] = {0, (h - ph) / 2, h - ph};
        for (int px : xs)
            for (int py : ys) EXPECT_TRUE(SamePart(s, 2, px, py, pw, ph)) << "part at " << px << "," << py;
        EXPECT_TRUE(SamePart(s, 3, w - 1, h - 1, 1, 1)) << "the last pixel";
        EXPECT_TRUE(SamePart(s, 4, 0, h / 2, w, 1)) << "one row";
        EXPECT_TRUE(SamePart(s, 5, w / 2, 0, 1, h)) << "one column";
    }
}

TEST(LinearStretch, RandomSizesAndParts) {
    std::mt19937 rng(20261224);
    auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int i = 0; i < 300; ++i) {
        Sizes s{in(2, 300), in(2, 300), in(1, 600), in(1, 600)};
        const int w = in(1, s.dstW), h = in(1, s.dstH);
        const int x = in(0, s.dstW - w), y = in(0, s.dstH - h);
        ASSERT_TRUE(SamePart(s, uint32_t(i), x, y, w, h)) << "case " << i;
    }
}

TEST(LinearStretch, HandlesOnlyWhatItReproduces) {
    EXPECT_TRUE(LinearStretch::Handles(2050, 1350, 2731, 1799));
    EXPECT_FALSE(LinearStretch::Handles(1, 100, 50, 50)) << "SDL reads a second column";
    EXPECT_FALSE(LinearStretch::Handles(100, 1, 50, 50)) << "a second row";
    EXPECT_FALSE(LinearStretch::Handles(100, 100, 0, 50));
    EXPECT_FALSE(LinearStretch::Handles(40000, 100, 50, 50));
    EXPECT_FALSE(LinearStretch::Handles(100, 100, 50, 40000));
}
