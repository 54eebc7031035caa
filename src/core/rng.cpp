/*
 * Implements the seeded generator: one seed is spread over four state words, which each draw then
 * scrambles.
 */
#include "core/rng.h"

#include <cassert>

namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Rng::Seed(uint64_t seed) {
    // SplitMix advances the local seed each time, so the words differ and cannot all be zero, a
    // state the generator would never leave.
    for (auto& s : s_) s = SplitMix(seed);
}

uint64_t Rng::Next() {
    assert(!locked_ && "the gameplay random source was drawn from while drawing");
    uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

int Rng::IRange(int a, int b) {
    // A reversed range uses up no draw.
    if (b < a) return a;
    uint64_t span = uint64_t(int64_t(b) - int64_t(a) + 1);
    return a + int(Next() % span);
}
