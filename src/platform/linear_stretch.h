#pragma once
#include <cstdint>
#include <vector>

// A part of SDL's bilinear stretch of a whole 32-bit image, computed alone.
//
// SDL's software renderer stretches an image that reaches past the output
// into a temporary of the whole destination size and then blits what shows;
// for a sky scaled past the picture most of that stretch is thrown away.
// Every destination pixel of SDL's stretch depends only on the two whole
// sizes and on where the pixel stands, so any part of it can be computed by
// itself, giving the very bytes the whole stretch holds there. This repeats
// SDL 2's arithmetic (SDL_stretch.c, the SSE2 path taken on x86-64): 16.16
// fixed-point source positions, 7-bit weights, the edge pixels padded; the
// tests hold it against the library itself.
class LinearStretch {
public:
    // Whether SDL's stretch is reproduced for these sizes: at least two
    // source pixels each way (SDL reads a neighbour pixel), sizes whose
    // fixed-point positions fit in 32 bits.
    static bool Handles(int srcW, int srcH, int dstW, int dstH);

    // Writes rows [partY, partY + partH) and columns [partX, partX + partW)
    // of the stretch of `src` (srcW x srcH pixels, `srcPitch` bytes a row) to
    // dstW x dstH into `out` (`outPitch` bytes a row, the part's top-left
    // pixel first). The part lies inside the destination.
    void Part(const uint8_t* src, int srcPitch, int srcW, int srcH, int dstW, int dstH, int partX, int partY,
              int partW, int partH, uint8_t* out, int outPitch);

    // Source pixels [first, last] hold every pixel that weighs in
    // destination pixels [from, from + n) of a stretch from srcN to dstN
    // pixels, along one axis.
    static void Reads(int srcN, int dstN, int from, int n, int& first, int& last);

private:
    // Where a destination pixel takes its colour from along one axis: the
    // first of two neighbouring source pixels, the second's weight in
    // 128ths, and how far on the second is (0 on the padded edges, past
    // either end pixel's centre, where that pixel alone counts).
    struct Tap {
        int32_t first;
        int32_t weight;
        int32_t next;
    };
    // One axis of a stretch from srcN to dstN pixels: the taps of
    // destination pixels [from, from + n). Each pixel's tap follows from its
    // own position: SDL counts the padded pixels at either end first, but
    // positions only grow, so they are exactly those before the first
    // centre and past the last.
    static Tap TapAt(int srcN, int dstN, int i);
    static void Axis(int srcN, int dstN, int from, int n, std::vector<Tap>& taps);

    // Kept: stretching allocates nothing once grown.
    std::vector<Tap> columns_, rows_;
    std::vector<int32_t> weights_;  // per column, its pair of weights as two 16-bit halves
    std::vector<int16_t> mixed_;    // a row's source columns, the two rows mixed
};
