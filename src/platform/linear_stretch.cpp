#include "platform/linear_stretch.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// SDL's weights are 7-bit fractions: 128 is the whole weight. Larger would
// overflow its signed 16-bit products.
constexpr int kOne = 128;
constexpr int kFractionShift = 16 - 7;  // from a 16.16 position to its weight
constexpr int kRoom = 4096;              // pixels across or down a part, made room for at once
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
    if (columns_.capacity() < size_t(kRoom)) {
        // Room for parts as wide and as tall as any output, made once: a
        // part that grows frame after frame (a camera zooming) allocates nothing.
        columns_.reserve(kRoom);
        rows_.reserve(kRoom);
        weights_.reserve(kRoom);
        mixed_.reserve(size_t(kRoom) * 8);
    }
    Axis(srcW, dstW, partX, partW, columns_);
    Axis(srcH, dstH, partY, partH, rows_);
    // Across, SDL always reads a pair of neighbouring pixels and weighs them:
    // a padded column is the pair at the edge with the whole weight on the
    // edge pixel. Down, a padded row is the edge row read twice.
    for (Tap& c : columns_)
        if (c.next == 0) c = c.first == 0 ? Tap{0, 0, 1} : Tap{srcW - 2, kOne, 1};
#if defined(__SSE2__)
    // The source columns the part reads. Where they are not many more than
    // the part's own, each row's pair of source rows is mixed once for all
    // of them, and each pixel then mixes two neighbours of that: the same
    // sums as mixing the rows anew for every pixel, computed less often.
    const int first = columns_.front().first, span = columns_.back().first + 2 - first;
    const bool mixOnce = span <= 2 * partW;
    if (mixOnce) mixed_.resize(size_t(span) * 4);
    weights_.resize(columns_.size());
    for (size_t i = 0; i < columns_.size(); ++i)
        weights_[i] = int32_t(uint32_t(kOne - columns_[i].weight) | (uint32_t(columns_[i].weight) << 16));
#endif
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
        // Channel by channel, a pixel's two columns side by side, weighed.
        auto across = [&](__m128i twoColumns, size_t i) {
            const __m128i lr = _mm_unpacklo_epi16(twoColumns, _mm_srli_si128(twoColumns, 8));
            return _mm_srli_epi32(_mm_madd_epi16(lr, _mm_set1_epi32(weights_[i])), 14);
        };
        auto mixedPixel = [&](size_t i) {
            return across(_mm_loadu_si128(reinterpret_cast<const __m128i*>(mixed_.data() + 4 * (columns_[i].first - first))), i);
        };
        auto pixel = [&](size_t i) {
            const int c = columns_[i].first;
            const __m128i a = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row0 + 4 * c)), zero);
            const __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row1 + 4 * c)), zero);
            return across(_mm_add_epi16(_mm_mullo_epi16(a, w0), _mm_mullo_epi16(b, w1)), i);
        };
        // The row's output, four pixels a store, from either way of mixing.
        auto storeRow = [&](auto&& px) {
            for (; x + 4 <= partW; x += 4) {
                const size_t i4 = size_t(x);
                const __m128i p01 = _mm_packs_epi32(px(i4), px(i4 + 1));
                const __m128i p23 = _mm_packs_epi32(px(i4 + 2), px(i4 + 3));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 4 * x), _mm_packus_epi16(p01, p23));
            }
            for (; x < partW; ++x) {
                const __m128i p = _mm_packs_epi32(px(size_t(x)), zero);
                const auto u = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(p, p)));
                std::memcpy(o + 4 * x, &u, 4);
            }
        };
        if (mixOnce) {
            const uint8_t* a = row0 + 4 * first;
            const uint8_t* b = row1 + 4 * first;
            int16_t* m = mixed_.data();
            int i = 0;
            for (; i + 4 <= span; i += 4) {
                const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 4 * i));
                const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 4 * i));
                const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(pa, zero), w0),
                                                 _mm_mullo_epi16(_mm_unpacklo_epi8(pb, zero), w1));
                const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(pa, zero), w0),
                                                 _mm_mullo_epi16(_mm_unpackhi_epi8(pb, zero), w1));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(m + 4 * i), lo);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(m + 4 * i + 8), hi);
            }
            for (; i < span; ++i)
                for (int k = 0; k < 4; ++k) m[4 * i + k] = int16_t(a[4 * i + k] * down0 + b[4 * i + k] * down1);
            storeRow(mixedPixel);
        } else {
            storeRow(pixel);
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
