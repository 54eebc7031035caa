// Internal model of a parsed sound definition, shared by the parser
// (synth_parse.cpp) and the renderer (synth.cpp). Not part of the public API.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace synth::detail {

constexpr int kRate = 44100;
constexpr double kMaxLength = 120.0;  // seconds; longer definitions are refused

enum class SegShape { Linear, Curved };

// Progress 0..1 along a segment. The curved shape is an exponential approach
// (fast at first, then settling) that still lands exactly on the target.
inline double Shape(double x, SegShape shape) {
    if (shape == SegShape::Linear) return x;
    constexpr double k = 5.0;
    const double ek = 0.006737946999085467;  // exp(-k)
    return 1.0 - (std::exp(-k * x) - ek) / (1.0 - ek);
}

// A value over time: a start value, then segments that move to a target over
// a time, linearly (">") or on an exponential curve ("~"). The last value
// holds afterwards. Pitch and cutoff curves hold log2 of the frequency.
struct Curve {
    struct Seg {
        double target = 0.0;
        double time = 0.0;
        SegShape shape = SegShape::Linear;
    };
    bool set = false;
    double start = 0.0;
    std::vector<Seg> segs;

    double Total() const;
    double At(double t) const;
};

enum class Wave { Sine, Square, Saw, Triangle, Noise, Crunch, Pluck };
enum class FilterKind { Low, High, Band };

struct Filter {
    FilterKind kind = FilterKind::Low;
    Curve cutoff;        // log2(Hz), or log2(multiple of the pitch) when `key`
    double q = 0.707;
    bool key = false;
};

// One sound source: an oscillator with its pitch, envelope and filters.
struct Layer {
    int line = 0;
    Wave wave = Wave::Sine;
    double width = 0.5;     // square pulse width
    Curve pitch;            // log2(Hz); unset: the note's pitch (or A4 / C4)
    Curve bend;             // semitones added to the pitch
    double vibRate = 0.0, vibDepth = 0.0, vibDelay = 0.0;
    double tremRate = 0.0, tremDepth = 0.0;
    double fmRatio = 0.0;
    Curve fmIndex;          // phase modulation index (radians)
    double jitterAmount = 0.0, jitterRate = 10.0;  // random pitch wander
    double drive = 0.0;
    int unison = 1;
    double unisonCents = 0.0;
    Curve env;              // segment envelope (plays through, ignores the gate)
    bool adsr = false;      // gated envelope
    double a = 0.01, d = 0.1, s = 0.7, r = 0.1;
    double gain = 1.0;
    double damp = 0.5;      // pluck: string damping 0..1
    std::vector<Filter> filters;
};

// A layer of a one-shot sound, placed in time.
struct Voice {
    Layer layer;
    double at = 0.0;
    double len = -1.0;      // gate; -1: not given
    int repeat = 1;
    double interval = 0.0;
    double decay = 1.0;     // gain factor per repeat
    double step = 0.0;      // semitones per repeat
};

struct Instrument {
    int line = 0;
    std::string name;
    std::vector<Layer> layers;
};

struct Echo {
    bool on = false;
    double delay = 0.0;     // seconds
    double feedback = 0.0;
    double mix = 0.0;
};

struct Reverb {
    bool on = false;
    double mix = 0.0;
    double size = 0.5;
    double damp = 0.5;
};

// One note or hit of a track, resolved to time and instrument.
struct Event {
    double time = 0.0;      // seconds
    double gate = 0.0;      // seconds
    int inst = 0;
    double freq = 0.0;      // Hz; <= 0: the instrument's own pitch
    double vel = 1.0;
    double transpose = 0.0; // semitones
};

struct Track {
    int line = 0;
    std::string name;
    double gain = 1.0;
    Echo echo;
    std::vector<Event> events;
};

// Loudness a one-shot effect is mastered to when its definition names none:
// the house level the game's playing gains are set against.
constexpr double kDefaultLoudnessLufs = -17.5;

struct Program {
    double loudnessLufs = kDefaultLoudnessLufs;  // mastering target
    double peakDb = -1.0;   // ceiling of the samples, dBFS
    bool normalise = true;  // false: keep the mixed level
    uint32_t seed = 1;
    double length = -1.0;   // explicit length, -1: computed
    double tail = 0.0;      // extra time after the last sound ends
    bool loop = false;
    double tempo = 0.0;
    Echo echo;
    Reverb reverb;
    std::vector<Voice> voices;
    std::vector<Instrument> instruments;
    std::vector<Track> tracks;
    double sequenceEnd = 0.0;  // seconds: end of the longest track's patterns
};

// Parses a definition; on error returns false with "line N: ..." in `error`.
bool Parse(const std::string& text, Program& prog, std::string& error);

// How long one layer sounds for a given gate (note length), in seconds.
double LayerDuration(const Layer& layer, double gate);
double InstrumentDuration(const Instrument& inst, double gate);
// Length in seconds of the rendered definition, already rounded to samples.
double ProgramLength(const Program& prog);
long ProgramSamples(const Program& prog);

}  // namespace synth::detail
