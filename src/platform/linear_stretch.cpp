#include "platform/linear_stretch.h"

#include <algorithm>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// SDL's weights are 7-bit fractions: 128 is the whole weight. Larger would
// overflow its signed 16-bit products.
constexpr int kOne = 128;
constexpr int kFractionShift = 16 - 7;  // from a 16.16 position to its weight
}  // namespace

bool LinearStretch::Handles(int srcW, int srcH, int dstW, int dstH) {
    // SDL refuses sizes past 65535; ours also keep the 16.16 positions, and
    // their products by 0x8000, in range, and a step of at least 1/65536.
    auto fits = [](int src, int dst) { return src >= 2 && src < 32768 && dst >= 1 && dst < 32768; };
    return fits(srcW, dstW) && fits(srcH, dstH);
}

LinearStretch::Tap LinearStretch::TapAt(int srcN, int dstN, int i) {
    // The step from one destination pixel to the next, in source pixels,
    // truncated to 16.16 (an unsigned division, as SDL's).
    const int64_t step = int64_t((uint32_t(srcN) << 16) / uint32_t(dstN));
    // The first destination pixel's centre in the source, rounded to the
    // nearest 1/65536 as SDL rounds it (to match pixman), back by half a
    // pixel to the pixel's corner.
    const int64_t start = ((step * 0x8000 + 0x8000) >> 16) - 0x8000;
    const int64_t pos = start + int64_t(i) * step;
    // Before the first source pixel's centre, or past the last: that pixel alone.
    if (pos < 0) return {0, 0, 0};
    if ((pos >> 16) > srcN - 2) return {srcN - 1, 0, 0};
    return {int32_t(pos >> 16), int32_t((pos >> kFractionShift) & (kOne - 1)), 1};
}

void LinearStretch::Axis(int srcN, int dstN, int from, int n, std::vector<Tap>& taps) {
    taps.resize(size_t(n));
    for (int i = 0; i < n; ++i) taps[size_t(i)] = TapAt(srcN, dstN, from + i);
}

void LinearStretch::Reads(int srcN, int dstN, int from, int n, int& first, int& last) {
    // Positions only grow: the ends' pixels bound the rest's.
    first = TapAt(srcN, dstN, from).first;
    last = std::min(TapAt(srcN, dstN, from + n - 1).first + 1, srcN - 1);
}

void LinearStretch::Part(const uint8_t* src, int srcPitch, int srcW, int srcH, int dstW, int dstH, int partX,
                         int partY, int partW, int partH, uint8_t* out, int outPitch) {
    if (partW <= 0 || partH <= 0) return;
    Axis(srcW, dstW, partX, partW, columns_);
    Axis(srcH, dstH, partY, partH, rows_);
    // Across, SDL always reads a pair of neighbouring pixels and weighs them:
    // a padded column is the pair at the edge with the whole weight on the
    // edge pixel. Down, a padded row is the edge row read twice.
    for (Tap& c : columns_)
        if (c.next == 0) c = c.first == 0 ? Tap{0, 0, 1} : Tap{srcW - 2, kOne, 1};
    for (int y = 0; y < partH; ++y) {
        const Tap& r = rows_[size_t(y)];
        const uint8_t* row0 = src + int64_t(r.first) * srcPitch;
        const uint8_t* row1 = row0 + int64_t(r.next) * srcPitch;
        const int down1 = r.weight, down0 = kOne - r.weight;
        uint8_t* o = out + int64_t(y) * outPitch;
        int x = 0;
#if defined(__SSE2__)
        // Each channel: the two rows mixed in 16 bits (at most 255 * 128),
        // then the two columns mixed in 32 bits, and only then shifted back
        // by both weights' 14 bits, as SDL's SSE2 stretch does (its plain C
        // stretch shifts after each mix, and differs by a unit here and there).
        const __m128i zero = _mm_setzero_si128();
        const __m128i w0 = _mm_set1_epi16(int16_t(down0)), w1 = _mm_set1_epi16(int16_t(down1));
        auto pixel = [&](const Tap& c) {
            const __m128i a = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row0 + 4 * c.first)), zero);
            const __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row1 + 4 * c.first)), zero);
            const __m128i v = _mm_add_epi16(_mm_mullo_epi16(a, w0), _mm_mullo_epi16(b, w1));
            // Channel by channel: left and right side by side, weighed.
            const __m128i lr = _mm_unpacklo_epi16(v, _mm_srli_si128(v, 8));
            const __m128i w = _mm_set1_epi32(int32_t(uint32_t(kOne - c.weight) | (uint32_t(c.weight) << 16)));
            return _mm_srli_epi32(_mm_madd_epi16(lr, w), 14);
        };
        for (; x + 2 <= partW; x += 2) {
            const __m128i p = _mm_packs_epi32(pixel(columns_[size_t(x)]), pixel(columns_[size_t(x) + 1]));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(o + 4 * x), _mm_packus_epi16(p, p));
        }
        if (x < partW) {
            const __m128i p = _mm_packs_epi32(pixel(columns_[size_t(x)]), zero);
            const int v = _mm_cvtsi128_si32(_mm_packus_epi16(p, p));
            const auto u = uint32_t(v);
            o[4 * x + 0] = uint8_t(u);
            o[4 * x + 1] = uint8_t(u >> 8);
            o[4 * x + 2] = uint8_t(u >> 16);
            o[4 * x + 3] = uint8_t(u >> 24);
            ++x;
        }
#endif
        for (; x < partW; ++x) {
            const Tap& c = columns_[size_t(x)];
            const uint8_t* a = row0 + 4 * c.first;
            const uint8_t* b = row1 + 4 * c.first;
            const int right = c.weight, left = kOne - c.weight;
            for (int k = 0; k < 4; ++k) {
                const int l = a[k] * down0 + b[k] * down1;
                const int rr = a[4 + k] * down0 + b[4 + k] * down1;
                o[4 * x + k] = uint8_t((l * left + rr * right) >> 14);
            }
        }
    }
}
