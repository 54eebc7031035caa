#include "audio/loudness.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace loudness {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHopSeconds = 0.1;
constexpr size_t kHopsPerBlock = 4;  // blocks of 400 ms
constexpr double kAbsoluteGateLufs = -70.0;
constexpr double kRelativeGateLu = -10.0;
constexpr double kWarmSeconds = 1.0;        // filter settling before a loop is measured
constexpr double kLookaheadSeconds = 0.003; // the limiter bends the gain down this early
constexpr double kReleaseSeconds = 0.08;    // and lets it back up this slowly
constexpr double kLetGo = 1.0 - 1e-6;       // a released gain this close to 1 is 1
constexpr int kMasterRounds = 12;           // the limiter costs loudness: aim again
constexpr double kAimLu = 0.1;              // close enough: far less than the ear tells apart

double Lufs(double meanSquare) {
    return meanSquare > 0 ? -0.691 + 10.0 * std::log10(meanSquare) : kSilentLufs;
}

struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;
    double Run(double x) {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The two K-weighting stages at any sample rate (bilinear transforms of the
// analogue high shelf and low cut).
Biquad Shelf(int rate) {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan(kPi * f0 / rate);
    const double vh = std::pow(10.0, gainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}
Biquad LowCut(int rate) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(kPi * f0 / rate);
    const double a0 = 1.0 + k / q + k * k;
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

template <typename T>
Level MeasureImpl(const std::vector<T>& x, int rate, bool loop) {
    Level out;
    const size_t n = x.size();
    if (n == 0 || rate <= 0) return out;
    double peak = 0;
    for (T v : x) peak = std::max(peak, std::fabs(static_cast<double>(v)));
    out.peakDb = peak > 0 ? 20.0 * std::log10(peak) : kSilentLufs;

    // K-weighted energy of every hop. A loop's filters first run round it
    // until settled, and its last blocks run on round the seam; a one-shot is
    // followed by silence until its last block is whole.
    Biquad shelf = Shelf(rate), lowCut = LowCut(rate);
    if (loop) {
        const size_t warm = static_cast<size_t>(kWarmSeconds * rate);
        for (size_t i = 0; i < warm; ++i) lowCut.Run(shelf.Run(static_cast<double>(x[(n - warm % n + i) % n])));
    }
    const size_t hop = std::max<size_t>(1, static_cast<size_t>(std::lround(kHopSeconds * rate)));
    const size_t block = kHopsPerBlock * hop;
    const size_t starts = loop ? (n + hop - 1) / hop : n <= block ? 1 : 1 + (n - block + hop - 1) / hop;
    const size_t hops = starts + kHopsPerBlock - 1;
    std::vector<double> energy(hops, 0.0);
    for (size_t h = 0, i = 0; h < hops; ++h) {
        double e = 0;
        for (size_t end = i + hop; i < end; ++i) {
            const double v = i < n ? static_cast<double>(x[i]) : loop ? static_cast<double>(x[i % n]) : 0.0;
            const double k = lowCut.Run(shelf.Run(v));
            e += k * k;
        }
        energy[h] = e;
    }
    std::vector<double> blocks(starts);  // mean squares
    for (size_t k = 0; k < starts; ++k) {
        double e = 0;
        for (size_t h = 0; h < kHopsPerBlock; ++h) e += energy[k + h];
        blocks[k] = e / static_cast<double>(block);
    }

    double loudest = 0;
    for (double b : blocks) loudest = std::max(loudest, b);
    out.momentaryMax = Lufs(loudest);

    auto gatedMean = [&](double gateLufs) {
        double s = 0;
        size_t count = 0;
        for (double b : blocks)
            if (Lufs(b) > gateLufs) {
                s += b;
                ++count;
            }
        return count ? s / static_cast<double>(count) : 0.0;
    };
    const double ungated = gatedMean(kAbsoluteGateLufs);
    if (ungated > 0) out.integrated = Lufs(gatedMean(std::max(kAbsoluteGateLufs, Lufs(ungated) + kRelativeGateLu)));
    return out;
}

// `out` = `in` × `gain`, with the peaks over `ceiling` held down: each peak's
// gain is reached along a straight ramp that starts `look` samples ahead of
// it (the mean of a window whose every value already holds the peak down)
// and let go exponentially after it. A loop's gain runs round the seam; a
// one-shot is padded with untouched samples on both sides so that its first
// and last peaks get their ramps too.
void Limit(const std::vector<double>& in, double gain, double ceiling, int rate, bool loop,
           std::vector<double>& out, std::vector<double>& hold) {
    const size_t n = in.size();
    const size_t look = std::max<size_t>(1, static_cast<size_t>(std::lround(kLookaheadSeconds * rate)));
    const size_t pad = loop ? 0 : look;
    const size_t m = n + 2 * pad;
    const size_t span = look + 1;
    // Every position within `look` before a peak gets at most the gain that
    // peak needs (few samples are ever over, so this beats a sliding minimum).
    hold.assign(m, 1.0);
    for (size_t i = 0; i < n; ++i) {
        const double v = std::fabs(in[i] * gain);
        if (v <= ceiling) continue;
        const double need = ceiling / v;
        const size_t at = i + pad;
        if (at >= look) {
            for (size_t j = at - look; j <= at; ++j) hold[j] = std::min(hold[j], need);
        } else {  // only a loop's first peaks reach back round the seam
            for (size_t j = 0; j <= at; ++j) hold[j] = std::min(hold[j], need);
            for (size_t k = 0; k < look - at; ++k) {
                const size_t j = (m - 1 - k % m);
                hold[j] = std::min(hold[j], need);
            }
        }
    }
    // Slow release; a loop goes on round the seam until it is settled.
    const double keep = std::exp(-1.0 / (kReleaseSeconds * rate));
    double g = 1.0;
    for (size_t i = 0; i < m; ++i) {
        if (g == 1.0 && hold[i] == 1.0) continue;  // the common case: nothing to hold down
        g = std::min(hold[i], 1.0 - (1.0 - g) * keep);
        if (g > kLetGo) g = 1.0;
        hold[i] = g;
    }
    for (size_t i = 0; loop && i < m; ++i) {  // round again until it runs as the first time did
        const double next = std::min(hold[i], 1.0 - (1.0 - g) * keep);
        g = next > kLetGo ? 1.0 : next;
        if (g == hold[i]) break;
        hold[i] = g;
    }
    // The ramp: the mean over [i - look, i], round the circle.
    size_t back = (m - look % m) % m;  // i - look, round the circle
    double sum = 0;
    for (size_t k = 0, j = back; k < look; ++k, j = j + 1 == m ? 0 : j + 1) sum += hold[j];
    out.resize(n);
    for (size_t i = 0; i < m; ++i) {
        sum += hold[i];
        if (i >= pad && i < n + pad)
            out[i - pad] = in[i - pad] * gain * std::min(1.0, sum / static_cast<double>(span));
        sum -= hold[back];
        back = back + 1 == m ? 0 : back + 1;
    }
}

}  // namespace

Level Measure(const std::vector<double>& samples, int rate, bool loop) { return MeasureImpl(samples, rate, loop); }
Level Measure(const std::vector<float>& samples, int rate, bool loop) { return MeasureImpl(samples, rate, loop); }

void Master(std::vector<double>& samples, int rate, bool loop, double targetLufs, double ceilingDb) {
    const Level before = Measure(samples, rate, loop);
    const double level = Figure(before, loop);
    if (level <= kSilentLufs || before.peakDb <= kSilentLufs) return;
    const double ceiling = std::pow(10.0, ceilingDb / 20.0);
    // Gains in dB. Up to the gain that brings the peak to the ceiling the
    // loudness follows the gain exactly; past it the limiter takes some back,
    // so the gain is found by secant steps from there.
    double want = targetLufs - level;
    const double free = ceilingDb - before.peakDb;
    if (want <= free) {
        const double gain = std::pow(10.0, want / 20.0);
        for (double& x : samples) x *= gain;
        return;
    }
    const double most = free + kMaxLimitDb;
    double lastGain = free, lastReached = level + free;
    std::vector<double> out;
    std::vector<double> hold;
    for (int round = 0; round < kMasterRounds; ++round) {
        const double gain = std::min(want, most);
        Limit(samples, std::pow(10.0, gain / 20.0), ceiling, rate, loop, out, hold);
        const double reached = Figure(Measure(out, rate, loop), loop);
        if (std::fabs(targetLufs - reached) < kAimLu || gain >= most) break;
        const double step = gain - lastGain;
        const double slope = std::fabs(step) > 1e-9 ? std::clamp((reached - lastReached) / step, 0.05, 1.0) : 1.0;
        lastGain = gain;
        lastReached = reached;
        want = gain + (targetLufs - reached) / slope;
    }
    samples.swap(out);
}

}  // namespace loudness
