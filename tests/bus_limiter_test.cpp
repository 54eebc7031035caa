// The output's limiter: quiet sound passes untouched, a loud one is held
// under the ceiling, on both sides alike and without jumps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/bus_limiter.h"

namespace {

constexpr int kRate = 48000;
constexpr double kTwoPi = 6.283185307179586;

// Interleaved stereo: a sine at `amplitude` on the left and half of it on the
// right, with a burst `burst` times as loud from `from` for `length` frames.
std::vector<float> Signal(int frames, double amplitude, int from = 0, int length = 0, double burst = 1) {
    std::vector<float> x(size_t(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const double a = amplitude * (i >= from && i < from + length ? burst : 1);
        const double v = a * std::sin(kTwoPi * 440 * i / kRate);
        x[size_t(i) * 2] = float(v);
        x[size_t(i) * 2 + 1] = float(v / 2);
    }
    return x;
}

double PeakDb(const std::vector<float>& x) {
    double p = 0;
    for (float v : x) p = std::max(p, double(std::fabs(v)));
    return 20 * std::log10(p);
}

TEST(BusLimiter, QuietSoundPassesUntouchedOnlyDelayed) {
    BusLimiter lim(kRate, -2);
    const std::vector<float> in = Signal(kRate / 2, 0.5);  // -6 dBFS
    std::vector<float> out = in;
    lim.Process(out.data(), kRate / 2);
    const size_t d = size_t(lim.Lookahead()) * 2;
    ASSERT_GT(d, 0u);
    for (size_t i = 0; i < d; ++i) EXPECT_EQ(out[i], 0.0f) << "the delay starts silent";
    for (size_t i = d; i < out.size(); ++i) ASSERT_FLOAT_EQ(out[i], in[i - d]) << "sample " << i;
}

TEST(BusLimiter, HoldsLoudPartsUnderTheCeilingOnBothSidesAlikeAndLetsGoAfter) {
    const double ceiling = -2;
    const int frames = kRate;
    // A quiet tone with a burst 12 dB over the ceiling, fed in blocks of
    // uneven sizes as a sound device asks for them.
    const std::vector<float> in = Signal(frames, 0.2, kRate / 4, kRate / 10, 10);
    std::vector<float> out = in;
    BusLimiter lim(kRate, ceiling);
    for (int at = 0, block = 1; at < frames; at += block, block = block * 3 % 1021 + 1)
        lim.Process(out.data() + size_t(at) * 2, std::min(block, frames - at));
    EXPECT_LE(PeakDb(out), ceiling + 1e-4);
    const size_t d = size_t(lim.Lookahead());
    double lastGain = 1;
    size_t last = d;
    for (size_t i = d; i < size_t(frames); ++i) {
        const double l = in[(i - d) * 2], r = in[(i - d) * 2 + 1];
        if (std::fabs(l) < 0.05) continue;  // near a zero crossing the ratio says little
        const double g = out[i * 2] / l;
        ASSERT_NEAR(out[i * 2 + 1] / r, g, 1e-3) << "both sides get the same gain, frame " << i;
        ASSERT_LE(g, 1 + 1e-6);
        // Smooth: the gain bends along a ramp, never in one step.
        ASSERT_LT(std::fabs(g - lastGain), 0.02 * double(i - last)) << "frame " << i;
        lastGain = g;
        last = i;
    }
    // Before the burst's look-ahead, untouched; long after it, back to full.
    const size_t before = size_t(kRate / 4) - d - 10;
    EXPECT_FLOAT_EQ(out[(before + d) * 2], in[before * 2]);
    const std::vector<float> tail(out.end() - 4000, out.end());
    EXPECT_NEAR(PeakDb(tail), 20 * std::log10(0.2), 0.05) << "the gain came back";
}

TEST(BusLimiter, SameOutputEveryTime) {
    std::vector<float> a = Signal(kRate / 4, 0.3, 1000, 3000, 8), b = a;
    BusLimiter one(kRate, -2), two(kRate, -2);
    one.Process(a.data(), kRate / 4);
    two.Process(b.data(), kRate / 4);
    EXPECT_TRUE(a == b);
}

}  // namespace
