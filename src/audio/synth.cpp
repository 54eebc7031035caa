// Renderer of parsed sound definitions: oscillators, envelopes, filters,
// the note sequencer's output, echo and reverb, loudness mastering and
// seamless loops (tails wrap round to the start, effects run in steady state).
#include "synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "audio/loudness.h"
#include "synth_model.h"

namespace synth {

namespace {

using namespace detail;

constexpr double kTwoPi = 6.283185307179586;
constexpr int kBlock = 32;  // samples per control-rate step
constexpr double kWarmSeconds = 12.0;  // effect warm-up before a loop's first sample
// Pitch is handled as log2 of the frequency in Hz, so adding 1 is an octave and adding semis /
// 12.0 a number of semitones. This one is the pitch of a track event with no frequency of its own,
// for layers without a pitch curve; kA4Log2 does the same for voices.
constexpr double kC4Log2 = 8.031359713524656;  // log2(261.6256 Hz)
constexpr double kA4Log2 = 8.78135971352466;   // log2(440 Hz)

// Mixes two numbers into a seed and is nested to take in more of them. The arguments are not
// interchangeable. Zero is swapped for a constant because xorshift started from zero yields
// nothing but zeros.
uint32_t Hash(uint32_t a, uint32_t b) {
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u + (a << 6) + (a >> 2));
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h ? h : 0x6D2B79F5u;
}

// Seeded noise: xorshift32, the same numbers on every platform.
struct Rng {
    uint32_t s;
    explicit Rng(uint32_t seed) : s(seed ? seed : 0x6D2B79F5u) {}
    uint32_t Next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    // The top 24 bits scaled to [-1, 1): 0 gives -1, and the highest value, 16777215, gives 1 -
    // 2^-23.
    double Bipolar() { return static_cast<double>(Next() >> 8) * (2.0 / 16777216.0) - 1.0; }
    double Unit() { return static_cast<double>(Next() >> 8) * (1.0 / 16777216.0); }
};

// One cycle of sine in 4096 steps, read with linear interpolation. The extra last entry gives the
// final step a right-hand neighbour: just under p = 1, i is 4095 and i + 1 is 4096.
class SineTable {
public:
    static constexpr int kSize = 4096;
    SineTable() {
        for (int i = 0; i <= kSize; ++i) t_[i] = std::sin(kTwoPi * i / kSize);
    }
    // p in [0, 1)
    double operator()(double p) const {
        double x = p * kSize;
        int i = static_cast<int>(x);
        double f = x - i;
        return t_[i] + (t_[i + 1] - t_[i]) * f;
    }

private:
    std::array<double, kSize + 1> t_{};
};

// Built at the first call and shared from then on; the language makes the initialisation of a
// local static happen once even with several threads.
const SineTable& Sine() {
    static const SineTable table;
    return table;
}

// Rounds towards minus infinity, so negative phases fold forwards: -0.25 becomes 0.75.
inline double Frac(double p) { return p - std::floor(p); }

// Band-limited step correction for saw and square edges.
inline double Blep(double t, double dt) {
    // t is the phase and dt its step per sample. Just after the edge the correction climbs from -1
    // to 0, just before it from 0 to 1, so it touches about one sample on either side. For the
    // saw, 2p - 1 is -1 at p = 0, and subtracting -1 leaves 0, the middle of the jump.
    if (t < dt) {
        double x = t / dt;
        return x + x - x * x - 1.0;
    }
    if (t > 1.0 - dt) {
        double x = (t - 1.0) / dt;
        return x * x + x + x + 1.0;
    }
    return 0.0;
}

// Second-order filter whose memory, z1 and z2, survives a change of coefficients, so the cutoff
// can move during a note without restarting the filter.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
    double lastFc = -1;

    void Set(FilterKind kind, double fc, double q) {
        fc = std::clamp(fc, 10.0, 0.45 * kRate);
        // Skips the trigonometry while the cutoff stands still. The kind and q are not compared,
        // so one Biquad must keep the same two for life, as those in RenderLayer do. The initial
        // lastFc of -1 makes the first call go through.
        if (std::fabs(fc - lastFc) < 1e-6 * fc) return;
        lastFc = fc;
        double w = kTwoPi * fc / kRate;
        double cs = std::cos(w), sn = std::sin(w);
        double alpha = sn / (2.0 * q);
        double a0 = 1.0 + alpha;
        switch (kind) {
            case FilterKind::Low:
                b0 = (1 - cs) / 2;
                b1 = 1 - cs;
                b2 = (1 - cs) / 2;
                break;
            case FilterKind::High:
                b0 = (1 + cs) / 2;
                b1 = -(1 + cs);
                b2 = (1 + cs) / 2;
                break;
            case FilterKind::Band:
                // With alpha here the band-pass has a gain of 1 at its centre whatever the q; a
                // higher q narrows the band without making it louder.
                b0 = alpha;
                b1 = 0;
                b2 = -alpha;
                break;
        }
        a1 = -2 * cs;
        a2 = 1 - alpha;
        b0 /= a0;
        b1 /= a0;
        b2 /= a0;
        a1 /= a0;
        a2 /= a0;
    }
    // Filters in place. The state works in locals and is stored back at the end, so the next block
    // carries on where this one stopped.
    void Run(double* x, long m) {
        double s1 = z1, s2 = z2;
        for (long i = 0; i < m; ++i) {
            const double in = x[i];
            const double y = b0 * in + s1;
            s1 = b1 * in - a1 * y + s2;
            s2 = b2 * in - a2 * y;
            x[i] = y;
        }
        z1 = s1;
        z2 = s2;
    }
};

// Level of a layer t seconds into a note held for `gate` seconds. A drawn envelope wins and
// ignores the gate; next comes the attack-decay-sustain-release shape; a layer with neither gets a
// plain gate with short fades.
double EnvAt(const Layer& l, double t, double gate) {
    if (l.env.set) return l.env.At(t);
    if (l.adsr) {
        auto held = [&](double x) {
            // The comparison also guards the division: with an attack of 0 no t from 0 on gets
            // here. The decay below is protected in the same way.
            if (x < l.a) return x / l.a;
            x -= l.a;
            if (x < l.d) return 1.0 + (l.s - 1.0) * Shape(x / l.d, SegShape::Curved);
            return l.s;
        };
        if (t < gate) return held(t);
        if (l.r <= 0) return 0.0;
        double x = (t - gate) / l.r;
        if (x >= 1) return 0.0;
        // The release scales the level reached when the gate closed, not the sustain level: with
        // an attack of 0.1 s and a gate of 0.05 s it starts from 0.5, so a short note does not
        // jump.
        return held(gate) * (1.0 - Shape(x, SegShape::Curved));
    }
    constexpr double kFade = 0.005;
    // Up over 5 ms, down over the 5 ms after the gate. A gate of 2 ms never reaches full level:
    // the two slopes meet at 3.5 ms, at 0.7.
    double v = std::min({1.0, t / kFade, (gate + kFade - t) / kFade});
    return std::max(v, 0.0);
}

double TremAt(const Layer& l, double t) {
    if (l.tremDepth <= 0) return 1.0;
    // Swings between 1 and 1 - tremDepth, starting at 1: a depth of 0.4 dips to 0.6 half a period
    // in.
    return 1.0 - l.tremDepth * (0.5 - 0.5 * std::cos(kTwoPi * l.tremRate * t));
}

// Where a layer's samples go: a plain buffer, or a loop buffer where
// everything past the end continues at the start.
struct Target {
    // Borrowed, not owned: RenderProgram points it at the mix or at a track's scratch buffer, and
    // neither may be resized while layers are rendered into it.
    double* buf = nullptr;
    long size = 0;
    bool wrap = false;
};

// Running state of one unison voice, kept from block to block. Jitter glides from jitFrom to jitTo
// as jitT goes from 0 to 1; starting at 1 makes the first block pick a new goal. `hold` is the
// current step of the crunch wave, and the rest belongs to the plucked string.
struct Osc {
    double phase = 0, mod = 0, hold = 0;
    double jitFrom = 0, jitTo = 0, jitT = 1;
    // pluck
    std::vector<double> line;
    unsigned w = 0;
    double excite = 0, pick = 0, dcIn = 0, dcOut = 0;
};

constexpr unsigned kPluckSize = 4096;  // power of two, longer than a 20 Hz period
constexpr unsigned kPluckMask = kPluckSize - 1;

// Adds m samples of a periodic wave to acc, with optional phase modulation.
template <class W>
void RunOsc(Osc& o, double dt, long m, double index, double ratio, const SineTable& sine, double* acc, W wave) {
    // The phase counts in cycles. A single subtraction wraps it, which holds as long as dt is no
    // more than one whole cycle.
    double ph = o.phase;
    if (index == 0.0) {
        for (long i = 0; i < m; ++i) {
            acc[i] += wave(ph, dt);
            ph += dt;
            if (ph >= 1.0) ph -= 1.0;
        }
    } else {
        double mod = o.mod;
        // Whole cycles per sample make no difference to the modulator, so they are dropped and one
        // subtraction wraps it too: dt 0.4 at ratio 3 is 1.2, stepped as 0.2.
        const double mdt = Frac(dt * ratio);
        for (long i = 0; i < m; ++i) {
            acc[i] += wave(Frac(ph + index * sine(mod)), dt);
            ph += dt;
            if (ph >= 1.0) ph -= 1.0;
            mod += mdt;
            if (mod >= 1.0) mod -= 1.0;
        }
        o.mod = mod;
    }
    o.phase = ph;
}

// Karplus-Strong string: a noise burst circulating in a damped delay line
// one period long.
void RunPluck(Osc& o, double dt, long m, double blend, double pickC, Rng& rng, double* acc) {
    // The smoothed pick keeps the loudness of plain noise.
    const double pickGain = std::sqrt((2.0 - pickC) / pickC);
    // Averaging two neighbouring taps delays the string by a further `blend` samples, so that much
    // is taken off to keep it in tune. For dt 0.01 and blend 0.25 the delay is 99.75: taps at 99,
    // 100 and 101 samples weigh 0.1875, 0.625 and 0.1875 (times g), which average to the 100
    // samples wanted. The upper limit keeps the furthest tap inside the line.
    const double delay = std::clamp(1.0 / dt - blend, 2.0, static_cast<double>(kPluckSize - 4));
    const unsigned di = static_cast<unsigned>(delay);
    const double fr = delay - di;
    // y[n] = x[n] + g * ((1 - blend) * y[n - delay] + blend * y[n - delay - 1]),
    // the fractional delay read by linear interpolation: three taps.
    constexpr double g = 0.998;
    const double c0 = g * (1.0 - blend) * (1.0 - fr);
    const double c1 = g * ((1.0 - blend) * fr + blend * (1.0 - fr));
    const double c2 = g * blend * fr;
    double* line = o.line.data();
    unsigned w = o.w;
    for (long i = 0; i < m; ++i) {
        double xin = 0.0;
        // `excite` counts cycles, so the noise feeds the string for about one period; after that
        // the line only circulates.
        if (o.excite < 1.0) {
            o.pick += pickC * (rng.Bipolar() - o.pick);
            xin = o.pick * pickGain;
            o.excite += dt;
        }
        // May wrap below zero, which is harmless: the arithmetic is unsigned and the line's size
        // is a power of two, so the mask still finds the right slot.
        const unsigned r = w - di;
        const double y = xin + c0 * line[r & kPluckMask] + c1 * line[(r - 1) & kPluckMask] +
                         c2 * line[(r - 2) & kPluckMask];
        line[w & kPluckMask] = y;
        ++w;
        // The noise burst has some offset of its own, which the string would
        // carry for its whole life: block it.
        o.dcOut = y - o.dcIn + 0.998 * o.dcOut;
        o.dcIn = y;
        acc[i] += o.dcOut;
    }
    o.w = w & kPluckMask;
}

// Renders one layer. The pitch curve is shifted by `pitchOffset` (log2);
// a layer without a pitch curve plays `fallbackLog2`.
void RenderLayer(const Layer& l, double pitchOffset, double fallbackLog2, double gate, double amp,
                 uint32_t seed, const Target& out, long start) {
    // Works in blocks of kBlock samples: pitch, filters and modulation are set once per block,
    // then the oscillators, tremolo, envelope with drive, filters and gain run over it in that
    // order. The result is added to the target, so layers can overlap.
    const double dur = LayerDuration(l, gate);
    const long n = static_cast<long>(std::ceil(dur * kRate));
    if (n <= 0 || amp == 0.0 || out.size <= 0) return;
    long idx = start;
    if (out.wrap) {
        // A start outside the loop is brought round, and as % keeps the sign a negative one needs
        // the extra step: -130 in a loop of 100 gives -30, then 70.
        idx %= out.size;
        if (idx < 0) idx += out.size;
    } else if (idx >= out.size) {
        return;
    }

    // Phases, jitter and noise all draw from this one generator, so adding, removing or moving a
    // draw changes the later ones and with them the sound.
    Rng rng(seed);
    const bool noise = l.wave == Wave::Noise;
    const int voices = noise ? 1 : std::clamp(l.unison, 1, 16);
    std::array<Osc, 16> osc;
    std::array<double, 16> detune{};
    for (int k = 0; k < voices; ++k) {
        // unisonCents is the whole spread, shared out evenly about the note: three voices at 20
        // cents sit at -10, 0 and 10. A lone voice skips the division by voices - 1.
        double cents = voices > 1 ? l.unisonCents * (static_cast<double>(k) / (voices - 1) - 0.5) : 0.0;
        detune[k] = std::exp2(cents / 1200.0);
        // The first voice starts at phase 0 and the others at random, so that they do not start in
        // step and pile up into one peak.
        if (k > 0) osc[k].phase = rng.Unit();
        osc[k].jitTo = l.jitterAmount > 0 ? rng.Bipolar() : 0.0;
        osc[k].jitFrom = osc[k].jitTo;
        if (l.wave == Wave::Pluck) osc[k].line.assign(kPluckSize, 0.0);
    }
    // Voices that are out of step add up in power rather than amplitude, hence the square root:
    // four voices are each scaled by 0.5.
    const double norm = 1.0 / std::sqrt(static_cast<double>(voices));
    std::vector<Biquad> filters(l.filters.size());
    // Undoes the squash at full level: an input of 1 comes out of the drive as 1, however strong
    // the drive.
    const double driveNorm = l.drive > 0 ? 1.0 / std::tanh(l.drive) : 1.0;
    const double pluckBlend = 0.05 + 0.45 * l.damp;
    const double pickC = 0.08 + 0.4 * (1.0 - l.damp);
    const SineTable& sine = Sine();
    const bool hasFm = l.fmIndex.set && l.fmRatio > 0;
    const double width = l.width;

    // Most notes hold one pitch: work it out once.
    const bool steadyPitch = l.pitch.segs.empty() && l.bend.segs.empty() && l.vibDepth <= 0;
    // Jitter moves the phase steps from block to block even under a steady pitch, so it needs its
    // own test.
    const bool steadyInc = steadyPitch && l.jitterAmount <= 0;
    double baseLog2 = 0.0, freq = 0.0;
    std::array<double, 16> inc{};
    double acc[kBlock];
    double e0 = EnvAt(l, 0.0, gate), tr0 = TremAt(l, 0.0);
    for (long b = 0; b < n; b += kBlock) {
        const long m = std::min<long>(kBlock, n - b);
        const double t = static_cast<double>(b) / kRate;
        const double t1 = static_cast<double>(b + m) / kRate;
        // Levels are taken at both ends of the block and ramped in between; holding one value for
        // the whole block would put audible steps into fades.
        const double e1 = EnvAt(l, t1, gate), tr1 = TremAt(l, t1);

        // Control rate: pitch, filters, modulation.
        if (b == 0 || !steadyPitch) {
            double lf = l.pitch.set ? l.pitch.At(t) + pitchOffset : fallbackLog2;
            double semis = l.bend.set ? l.bend.At(t) : 0.0;
            if (l.vibDepth > 0 && t > l.vibDelay) {
                // Vibrato grows over 0.15 s from the end of its delay. Its phase runs from the
                // start of the note, but the ramp begins at 0, so the pitch does not jump when it
                // sets in.
                double ramp = std::min(1.0, (t - l.vibDelay) / 0.15);
                semis += l.vibDepth * ramp * std::sin(kTwoPi * l.vibRate * t);
            }
            baseLog2 = lf + semis / 12.0;
            freq = std::clamp(std::exp2(baseLog2), 1.0, 20000.0);
        }
        for (int k = 0; k < voices && (b == 0 || !steadyInc); ++k) {
            double j = 1.0;
            if (l.jitterAmount > 0) {
                Osc& o = osc[k];
                o.jitT += l.jitterRate * m / kRate;
                if (o.jitT >= 1.0) {
                    // At a jitter rate fast enough to pass several goals within one block, the
                    // excess is cut to 1: one new goal is drawn, and the next block draws again.
                    o.jitT = std::min(o.jitT - 1.0, 1.0);
                    o.jitFrom = o.jitTo;
                    o.jitTo = rng.Bipolar();
                }
                // Smoothstep: the slope is zero at both ends, so the pitch eases into and out of
                // each goal without a corner.
                double x = o.jitT * o.jitT * (3 - 2 * o.jitT);
                j = std::exp2(l.jitterAmount * (o.jitFrom + (o.jitTo - o.jitFrom) * x) / 12.0);
            }
            double f = std::clamp(freq * detune[k] * j, 1.0, 20000.0);
            inc[k] = f / kRate;
        }
        for (size_t fi = 0; fi < filters.size(); ++fi) {
            const Filter& f = l.filters[fi];
            // A fixed cutoff is set in the first block and then left alone, unless it follows the
            // key of a moving pitch.
            if (b > 0 && f.cutoff.segs.empty() && (!f.key || steadyPitch)) continue;
            // For a filter that follows the key the cutoff is a distance from the note in octaves:
            // 1 puts it at twice the note's frequency. Detune and jitter do not move it.
            double fc = std::exp2(f.cutoff.At(t) + (f.key ? baseLog2 : 0.0));
            filters[fi].Set(f.kind, fc, f.q);
        }
        // The modulation index is given in radians, while RunOsc counts phase in cycles.
        const double index = hasFm ? l.fmIndex.At(t) / kTwoPi : 0.0;

        // Audio rate, one oscillator at a time into the block.
        std::fill(acc, acc + m, 0.0);
        for (int k = 0; k < voices; ++k) {
            Osc& o = osc[k];
            const double dt = inc[k];
            switch (l.wave) {
                case Wave::Sine:
                    RunOsc(o, dt, m, index, l.fmRatio, sine, acc, [&](double p, double) { return sine(p); });
                    break;
                case Wave::Saw:
                    RunOsc(o, dt, m, index, l.fmRatio, sine, acc,
                           [](double p, double d) { return 2.0 * p - 1.0 - Blep(p, d); });
                    break;
                case Wave::Square:
                    RunOsc(o, dt, m, index, l.fmRatio, sine, acc, [width](double p, double d) {
                        // The square rises at p = 0 and falls at p = width, so the second
                        // correction is taken at a phase shifted to be 0 there: with width 0.25, p
                        // = 0.25 gives Frac(1.0) = 0.
                        return (p < width ? 1.0 : -1.0) + Blep(p, d) - Blep(Frac(p - width + 1.0), d);
                    });
                    break;
                case Wave::Triangle:
                    RunOsc(o, dt, m, index, l.fmRatio, sine, acc,
                           [](double p, double) { return 1.0 - 4.0 * std::fabs(Frac(p + 0.25) - 0.5); });
                    break;
                case Wave::Noise:
                    for (long i = 0; i < m; ++i) acc[i] += rng.Bipolar();
                    break;
                case Wave::Crunch:
                    for (long i = 0; i < m; ++i) {
                        o.phase += dt;
                        // Noise held for one cycle at a time, so the pitch sets how fast the steps
                        // come. The very first sample draws a value too, or the first cycle would
                        // be silent.
                        if (o.phase >= 1.0 || (b == 0 && i == 0)) {
                            o.phase -= std::floor(o.phase);
                            o.hold = rng.Bipolar();
                        }
                        acc[i] += o.hold;
                    }
                    break;
                case Wave::Pluck:
                    RunPluck(o, dt, m, pluckBlend, pickC, rng, acc);
                    break;
            }
        }
        // Envelope and saturation come before the filters, so the filters
        // tame the overtones that the drive adds.
        if (l.tremDepth > 0) {
            const double dtr = (tr1 - tr0) / m;
            double tr = tr0;
            for (long i = 0; i < m; ++i, tr += dtr) acc[i] *= tr;
        }
        const double de = (e1 - e0) / m;
        double e = e0;
        if (l.drive > 0) {
            // The envelope goes inside the tanh, so a loud attack is driven hard and the same note
            // cleans up as it dies away.
            for (long i = 0; i < m; ++i, e += de) acc[i] = std::tanh(l.drive * norm * acc[i] * e) * driveNorm;
        } else {
            for (long i = 0; i < m; ++i, e += de) acc[i] *= norm * e;
        }
        for (Biquad& f : filters) f.Run(acc, m);
        // Comes after the drive and the filters, so a note's velocity or a track's gain changes
        // how loud it is but not how much it distorts.
        for (long i = 0; i < m; ++i) acc[i] *= amp;
        for (long i = 0; i < m; ++i) {
            out.buf[idx] += acc[i];
            if (++idx == out.size) {
                // Past the end of a plain buffer the rest of the layer has nowhere to go. A loop
                // carries on from its start, as many times round as the tail needs.
                if (!out.wrap) return;
                idx = 0;
            }
        }
        e0 = e1;
        tr0 = tr1;
    }
}

// Feedback echo with a soft low-pass in the loop, so repeats get warmer.
class EchoFx {
public:
    explicit EchoFx(const Echo& e)
        : line_(static_cast<size_t>(std::max(1L, std::lround(e.delay * kRate))), 0.0),
          fb_(e.feedback),
          mix_(e.mix) {}
    // The low-passed signal is both what is heard and what is fed back, so the first repeat is
    // already softened and the ones after it more so.
    double Process(double x) {
        double d = line_[pos_];
        lp_ += 0.35 * (d - lp_);
        line_[pos_] = x + fb_ * lp_;
        if (++pos_ == line_.size()) pos_ = 0;
        return x + mix_ * lp_;
    }

private:
    std::vector<double> line_;
    size_t pos_ = 0;
    double fb_, mix_, lp_ = 0.0;
};

// Small mono hall: parallel damped combs into series all-passes.
class ReverbFx {
public:
    explicit ReverbFx(const Reverb& r) : mix_(r.mix) {
        static const int kCombs[6] = {1116, 1188, 1277, 1356, 1422, 1491};
        static const int kAll[3] = {556, 441, 341};
        // The comb lengths follow the room size while the all-passes stay fixed. A size of 0 to 1
        // scales them by 0.6 to 1.4, so 1116 becomes 669 samples at the smallest, and gives a
        // feedback of 0.72 to 0.96, below 1 so that the tail dies out.
        const double scale = 0.6 + 0.8 * r.size;
        for (int c : kCombs) combs_.push_back(Comb{std::vector<double>(static_cast<size_t>(c * scale), 0.0)});
        for (int a : kAll) alls_.push_back(Comb{std::vector<double>(static_cast<size_t>(a), 0.0)});
        fb_ = 0.72 + 0.24 * r.size;
        damp_ = 0.1 + 0.6 * r.damp;
    }
    double Process(double x) {
        // Turned well down because the combs build up: at a feedback of 0.96 a steady input grows
        // to 25 times its size in each, and the six are then summed.
        const double in = x * 0.05;
        double wet = 0.0;
        for (Comb& c : combs_) {
            double o = c.buf[c.pos];
            // The low-pass sits inside the feedback path, so high frequencies lose more on every
            // pass and the tail darkens as it fades.
            c.filt = o * (1.0 - damp_) + c.filt * damp_;
            c.buf[c.pos] = in + c.filt * fb_;
            if (++c.pos == c.buf.size()) c.pos = 0;
            wet += o;
        }
        for (Comb& a : alls_) {
            double o = a.buf[a.pos];
            a.buf[a.pos] = wet + o * 0.5;
            if (++a.pos == a.buf.size()) a.pos = 0;
            wet = o - wet;
        }
        return x + mix_ * wet;
    }

private:
    struct Comb {
        std::vector<double> buf;
        size_t pos = 0;
        double filt = 0.0;
    };
    std::vector<Comb> combs_, alls_;
    double mix_, fb_ = 0.8, damp_ = 0.3;
};

// Keeps the mix centred on zero (a 10 Hz high-pass).
class DcBlock {
public:
    double Process(double x) {
        // Passes on changes and lets a constant level leak away: a step from 0 to 1 comes out as
        // 1, then 0.9986, and so on down towards 0.
        out_ = x - in_ + 0.9986 * out_;
        in_ = x;
        return out_;
    }

private:
    double in_ = 0.0, out_ = 0.0;
};

// Never lets a runaway filter's overflow into the effects or the output.
void Sanitize(std::vector<double>& buf) {
    // Has to come before the echo and reverb: a single NaN in their delay lines would be fed back
    // and spoil everything after it.
    for (double& x : buf)
        if (!std::isfinite(x)) x = 0.0;
}

// Runs an effect over a buffer. For a loop the buffer is played through once
// to fill the effect's memory, then again for real: the result repeats with
// no seam, the tail of the end sounding over the start.
template <class Fx>
void ApplyFx(std::vector<double>& buf, Fx& fx, bool loop) {
    if (loop) {
        // The echo and reverb forget within a few seconds, so the last
        // stretch of the loop is enough to fill them.
        const size_t warm = std::min(buf.size(), static_cast<size_t>(kWarmSeconds * kRate));
        // The output is thrown away here; what counts is the state left in `fx`, which should be
        // newly made. A loop shorter than the warm-up is played through once.
        for (size_t i = buf.size() - warm; i < buf.size(); ++i) fx.Process(buf[i]);
    }
    for (double& x : buf) x = fx.Process(x);
}

// Voices are rendered straight into the mix, then the tracks, each track with its own echo going
// through a scratch buffer first. The program's echo, the reverb and the DC filter then run over
// the whole mix, followed by the end fade and the mastering. Mastering has to be last: anything
// after it would move the loudness and peaks it has just set.
void RenderProgram(const Program& prog, std::vector<double>& mix) {
    const long n = ProgramSamples(prog);
    mix.assign(static_cast<size_t>(n), 0.0);
    const Target main{mix.data(), n, prog.loop};

    for (size_t vi = 0; vi < prog.voices.size(); ++vi) {
        const Voice& v = prog.voices[vi];
        for (int r = 0; r < v.repeat; ++r) {
            const double shift = r * v.step / 12.0;
            // Repeat r is shifted by r steps, comes r intervals later and is scaled by decay to
            // the power r: with decay 0.5 and interval 0.25 s the third one (r = 2) plays 0.5 s
            // late at a quarter of the gain.
            const double amp = v.layer.gain * std::pow(v.decay, r);
            const long start = std::lround((v.at + r * v.interval) * kRate);
            // Built from positions in the program, so the same definition renders the same noise
            // every time, while inserting a voice changes the noise of those after it.
            const uint32_t seed = Hash(Hash(prog.seed, static_cast<uint32_t>(vi)), static_cast<uint32_t>(r));
            RenderLayer(v.layer, shift, kA4Log2 + shift, v.len, amp, seed, main, start);
        }
    }

    std::vector<double> scratch;
    for (size_t ti = 0; ti < prog.tracks.size(); ++ti) {
        const Track& tr = prog.tracks[ti];
        Target target = main;
        if (tr.echo.on) {
            scratch.assign(static_cast<size_t>(n), 0.0);
            target.buf = scratch.data();
        }
        for (size_t ei = 0; ei < tr.events.size(); ++ei) {
            const Event& e = tr.events[ei];
            const Instrument& inst = prog.instruments[static_cast<size_t>(e.inst)];
            const long start = std::lround(e.time * kRate);
            const double tshift = e.transpose / 12.0;
            for (size_t li = 0; li < inst.layers.size(); ++li) {
                const Layer& l = inst.layers[li];
                double offset = tshift, fallback = kC4Log2 + tshift;
                if (e.freq > 0) {
                    const double note = std::log2(e.freq) + tshift;
                    // Slides the whole pitch curve so that its start lands on the event's note and
                    // its shape is kept: a curve starting at 220 Hz played at 440 Hz moves up by
                    // 1, an octave.
                    offset = l.pitch.set ? note - l.pitch.start : 0.0;
                    fallback = note;
                }
                // The XOR keeps track seeds apart from those of voices with the same indices.
                // Event 2, layer 3 is numbered 35; the numbers stay distinct for up to 16 layers
                // per instrument.
                const uint32_t seed = Hash(Hash(prog.seed ^ 0xA5A5u, static_cast<uint32_t>(ti)),
                                           static_cast<uint32_t>(ei * 16 + li));
                RenderLayer(l, offset, fallback, e.gate, l.gain * e.vel * tr.gain, seed, target, start);
            }
        }
        if (tr.echo.on) {
            EchoFx fx(tr.echo);
            Sanitize(scratch);
            ApplyFx(scratch, fx, prog.loop);
            for (long i = 0; i < n; ++i) mix[static_cast<size_t>(i)] += scratch[static_cast<size_t>(i)];
        }
    }
    // A long sound's echo track is as large as its mix: gone before the
    // mastering's own working copies are made.
    std::vector<double>().swap(scratch);

    Sanitize(mix);
    if (prog.echo.on) {
        EchoFx fx(prog.echo);
        ApplyFx(mix, fx, prog.loop);
    }
    if (prog.reverb.on) {
        ReverbFx fx(prog.reverb);
        ApplyFx(mix, fx, prog.loop);
    }

    {
        DcBlock fx;
        ApplyFx(mix, fx, prog.loop);
    }

    if (!prog.loop) {
        // A cut-off tail ends on a short fade rather than a click.
        const long fade = std::min<long>(n, kRate / 100);
        // Runs backwards from the end over 10 ms: the last sample is multiplied by 0. A loop gets
        // no fade, since its tails already sound over its start.
        for (long i = 0; i < fade; ++i) mix[static_cast<size_t>(n - 1 - i)] *= static_cast<double>(i) / fade;
    }
    if (prog.normalise) loudness::Master(mix, kRate, prog.loop, prog.loudnessLufs, prog.peakDb);
}

}  // namespace

// Returns false when the text does not parse or the rendering throws; exceptions are turned into a
// message in `error`, which is cleared on success.
bool Render(const std::string& definitionText, Sound& out, std::string& error) {
    try {
        Program prog;
        if (!Parse(definitionText, prog, error)) return false;
        std::vector<double> mix;
        RenderProgram(prog, mix);
        out.rate = kRate;
        out.samples.resize(mix.size());
        // Mastering has already held the peaks at the ceiling; this only
        // keeps a stray value from going past it.
        const double most = prog.normalise ? std::max(1.0, std::pow(10.0, prog.peakDb / 20.0)) : 1.0;
        // A peak ceiling above 0 dB raises the limit, 6 dB to about 1.995; otherwise it is full
        // scale, so a sound that is not normalised is clipped there.
        for (size_t i = 0; i < mix.size(); ++i) out.samples[i] = static_cast<float>(std::clamp(mix[i], -most, most));
        error.clear();
        return true;
    } catch (const std::bad_alloc&) {
        error = "line 1: out of memory while rendering";
    } catch (...) {
        error = "line 1: internal error while rendering";
    }
    return false;
}

// Length in seconds from parsing alone, without rendering; -1 for a definition that cannot be
// read, with the error message dropped.
double Duration(const std::string& definitionText) {
    Info info;
    std::string error;
    return Inspect(definitionText, info, error) ? info.duration : -1.0;
}

// Parses without rendering, and fills `info` only once the text has parsed. The loudness and peak
// are copied even when `mastered` is false, in which case Render does not use them.
bool Inspect(const std::string& definitionText, Info& info, std::string& error) {
    try {
        Program prog;
        if (!Parse(definitionText, prog, error)) return false;
        info.duration = ProgramLength(prog);
        info.loop = prog.loop;
        info.rate = kRate;
        info.mastered = prog.normalise;
        info.loudness = prog.loudnessLufs;
        info.peakDb = prog.peakDb;
        return true;
    } catch (...) {
        error = "line 1: internal error while reading the definition";
    }
    return false;
}

}  // namespace synth
