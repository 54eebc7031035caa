// Loudness of rendered sounds and their mastering to a loudness target.
//
// Loudness is K-weighted (the ear's weighting of broadcast loudness meters:
// a gentle high shelf and a low cut) and measured in 400 ms blocks, 100 ms
// apart, in LUFS (loudness units relative to a full-scale signal). Two
// figures come out of the blocks:
// - integrated: the mean of the blocks, leaving out silence (-70 LUFS) and
//   blocks 10 LU quieter than the rest, as loudness meters do: the loudness
//   of music heard as a whole;
// - momentary maximum: the loudest block: the loudness of a one-shot sound
//   when it strikes (a sound shorter than a block counts as a block with
//   silence after it, so a short click measures quieter than a long tone of
//   the same level, as the ear hears it).
// A loop is measured round its seam: its blocks and filters wrap round.
// Pure standard C++; the same samples always give the same figures.
#pragma once

#include <vector>

namespace loudness {

constexpr double kSilentLufs = -120.0;  // the figure for digital silence

struct Level {
    double integrated = kSilentLufs;   // LUFS
    double momentaryMax = kSilentLufs; // LUFS
    double peakDb = kSilentLufs;       // highest sample, dBFS
};

Level Measure(const std::vector<double>& samples, int rate, bool loop);
Level Measure(const std::vector<float>& samples, int rate, bool loop);

// Which figure a target is set for: music is mastered on its integrated
// loudness, one-shot effects on their momentary maximum.
inline double Figure(const Level& l, bool loop) { return loop ? l.integrated : l.momentaryMax; }

// Most a peak is held down by the limiter, in dB; a sound that would need
// more than this stays below its target instead of being squashed.
constexpr double kMaxLimitDb = 6.0;

// Scales `samples` so that their loudness (integrated for a loop, momentary
// maximum otherwise) reaches `targetLufs`, with no sample above `ceilingDb`
// dBFS: peaks over the ceiling are held down by a look-ahead limiter (up to
// kMaxLimitDb; past that the target is given up rather than the sound). A
// silent sound is left alone.
void Master(std::vector<double>& samples, int rate, bool loop, double targetLufs, double ceilingDb);

}  // namespace loudness
