// Tests of the loudness meter and of mastering to a loudness target.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/loudness.h"

namespace {

constexpr int kRate = 44100;
constexpr double kTwoPi = 6.283185307179586;

// `seconds` of a sine at `amplitude`, starting `at` seconds into a buffer of
// `total` seconds (silence elsewhere).
std::vector<double> Tone(double hz, double amplitude, double seconds, double total = -1, double at = 0) {
    if (total < 0) total = at + seconds;
    std::vector<double> x(static_cast<size_t>(std::lround(total * kRate)), 0.0);
    const size_t from = static_cast<size_t>(std::lround(at * kRate));
    const size_t count = static_cast<size_t>(std::lround(seconds * kRate));
    for (size_t i = 0; i < count && from + i < x.size(); ++i)
        x[from + i] = amplitude * std::sin(kTwoPi * hz * static_cast<double>(i) / kRate);
    return x;
}

double PeakDb(const std::vector<double>& x) {
    double p = 0;
    for (double v : x) p = std::max(p, std::fabs(v));
    return 20.0 * std::log10(p);
}

TEST(LoudnessMeter, ReadsTheReferenceLevels) {
    // A full-scale 997 Hz sine reads -3.01 LUFS on every loudness meter.
    struct Case {
        const char* what;
        std::vector<double> x;
        bool loop;
        double integrated, momentaryMax, tolerance;
    };
    std::vector<double> loud = Tone(997, 1.0, 2.0, 10.0);
    std::vector<double> quietAfter = Tone(997, 1.0, 2.0, 10.0);
    for (size_t i = 2 * kRate; i < quietAfter.size(); ++i)
        quietAfter[i] = 0.0316 * std::sin(kTwoPi * 997 * static_cast<double>(i) / kRate);  // -30 dB
    // A burst across the seam of a 1 s loop: 0.2 s at the end, 0.2 s at the start.
    std::vector<double> seam = Tone(997, 1.0, 1.0, 1.0);
    for (size_t i = static_cast<size_t>(0.2 * kRate); i < static_cast<size_t>(0.8 * kRate); ++i) seam[i] = 0;
    const Case cases[] = {
        {"full-scale sine", Tone(997, 1.0, 3.0), false, -3.01, -3.01, 0.05},
        {"sine at -20 dBFS", Tone(997, 0.1, 3.0), false, -23.01, -23.01, 0.05},
        {"sine as a loop", Tone(1000, 0.1, 1.0), true, -23.01, -23.01, 0.05},
        // silence after the tone is gated out of the integrated figure
        {"tone then silence", loud, false, -3.3, -3.01, 0.1},
        // and so is a part 30 dB quieter than the rest
        {"tone then a quiet tail", quietAfter, false, -3.3, -3.01, 0.1},
        // a sound shorter than a block counts as a block with silence after it
        {"100 ms burst", Tone(997, 1.0, 0.1), false, -9.03, -9.03, 0.05},
        {"burst round a loop's seam", seam, true, -5.44, -3.01, 0.1},
        {"the same, not a loop", seam, false, -7.27, -6.02, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const loudness::Level l = loudness::Measure(c.x, kRate, c.loop);
        EXPECT_NEAR(l.integrated, c.integrated, c.tolerance);
        EXPECT_NEAR(l.momentaryMax, c.momentaryMax, c.tolerance);
    }
}

TEST(LoudnessMeter, WeighsFrequenciesAsTheEarDoes) {
    // The same level reads quieter in the deep bass and louder in the treble.
    const double mid = loudness::Measure(Tone(1000, 0.5, 1.0), kRate, false).momentaryMax;
    EXPECT_LT(loudness::Measure(Tone(30, 0.5, 1.0), kRate, false).momentaryMax, mid - 1.0);
    EXPECT_GT(loudness::Measure(Tone(5000, 0.5, 1.0), kRate, false).momentaryMax, mid + 2.0);
}

TEST(LoudnessMeter, SilenceAndNothing) {
    for (const std::vector<double>& x : {std::vector<double>{}, std::vector<double>(kRate, 0.0)}) {
        for (bool loop : {false, true}) {
            const loudness::Level l = loudness::Measure(x, kRate, loop);
            EXPECT_EQ(l.integrated, loudness::kSilentLufs);
            EXPECT_EQ(l.momentaryMax, loudness::kSilentLufs);
            EXPECT_EQ(l.peakDb, loudness::kSilentLufs);
        }
    }
    std::vector<double> zeros(1000, 0.0);
    loudness::Master(zeros, kRate, false, -20, -1);
    EXPECT_TRUE(std::all_of(zeros.begin(), zeros.end(), [](double v) { return v == 0.0; }));
}

// A tone with sharp clicks on it, `every` seconds: its peaks are far above
// its loudness.
std::vector<double> Clicky(double seconds, size_t firstClick, double every = 0.2) {
    std::vector<double> x = Tone(440, 0.1, seconds);
    for (size_t i = firstClick; i < x.size(); i += static_cast<size_t>(every * kRate)) x[i] = 0.9;
    return x;
}

TEST(LoudnessMaster, ReachesTheTargetUnderTheCeiling) {
    struct Case {
        const char* what;
        std::vector<double> x;
        bool loop;
        double target, ceiling;
    };
    const Case cases[] = {
        {"a quiet tone, raised", Tone(440, 0.01, 1.0), false, -20, -1},
        {"a loud tone, lowered", Tone(440, 1.0, 1.0), false, -30, -1},
        {"a loop", Tone(1000, 0.2, 2.0), true, -16, -1},
        {"clicks, limited", Clicky(1.0, 1000), false, -20, -1},
        {"clicks, limited under a low ceiling", Clicky(1.0, 1000), false, -30, -10},
        {"a click on the first sample", Clicky(1.0, 0), false, -20, -1},
        {"a loop with a click on the seam", Clicky(2.0, 0), true, -20, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> x = c.x;
        loudness::Master(x, kRate, c.loop, c.target, c.ceiling);
        ASSERT_EQ(x.size(), c.x.size());
        const loudness::Level l = loudness::Measure(x, kRate, c.loop);
        EXPECT_NEAR(loudness::Figure(l, c.loop), c.target, 0.1);
        EXPECT_LE(l.peakDb, c.ceiling + 1e-9);
    }
}

TEST(LoudnessMaster, TheLimiterBendsTheGainAheadOfAPeakAndRoundTheSeam) {
    // A click on a loop's first sample: the gain has to come down before the
    // seam, at the end of the loop, so that the loop still joins smoothly.
    const std::vector<double> in = Clicky(2.0, 0, 10.0);
    std::vector<double> out = in;
    loudness::Master(out, kRate, true, -20, -1);
    const size_t n = in.size();
    // Far from the click the gain is plain; just before the seam it is
    // lower, and it moves smoothly rather than jumping.
    const double plain = out[n / 2 + 37] / in[n / 2 + 37];
    double lowest = 1e9;
    for (size_t k = 1; k <= 64; ++k)
        if (std::fabs(in[n - k]) > 0.01) lowest = std::min(lowest, out[n - k] / in[n - k]);
    EXPECT_LT(lowest, plain * 0.9);
    auto tone = [&](size_t i) { return std::fabs(in[i]) > 0.01 && std::fabs(in[i]) < 0.5; };
    for (size_t i = 1; i < n; ++i) {
        if (!tone(i) || !tone(i - 1)) continue;
        ASSERT_NEAR(out[i] / in[i], out[i - 1] / in[i - 1], 0.02 * plain) << "gain jumps at sample " << i;
    }
    // As a one-shot the click has nothing before it to bend, and still sits
    // on the ceiling.
    std::vector<double> once = in;
    loudness::Master(once, kRate, false, -20, -1);
    EXPECT_NEAR(PeakDb(once), -1.0, 0.01);
}

TEST(LoudnessMaster, SameSamplesEveryTime) {
    std::vector<double> a = Clicky(1.5, 300), b = a;
    loudness::Master(a, kRate, true, -18, -1);
    loudness::Master(b, kRate, true, -18, -1);
    EXPECT_TRUE(a == b);
}

}  // namespace
