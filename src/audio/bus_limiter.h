// The last stage of the game's output: a look-ahead peak limiter on the
// stereo mix, so that sounds that happen to strike together never go over
// the ceiling (each sound is mastered under it on its own; together they may
// not be). Both sides get the same gain, so nothing moves between the
// speakers. The gain bends down along a straight ramp that starts
// `lookahead` frames before a peak and comes back up slowly after it; the
// output is the input delayed by `lookahead` frames. It never allocates once
// made (it runs on the sound output's own thread). Pure standard C++: the
// same input always gives the same output.
#pragma once

#include <cstddef>
#include <vector>

// The ceiling of the game's output, dBFS: under full scale by enough that
// the peaks a player's converter rebuilds between the samples stay under
// -1 dBFS too. Each sound is mastered to be heard under it on its own.
constexpr double kBusCeilingDb = -2.0;

class BusLimiter {
public:
    // Sample peaks are held at or under `ceilingDb` dBFS.
    BusLimiter(int rate, double ceilingDb);
    // Limits `frames` interleaved stereo frames of `io` in place.
    void Process(float* io, int frames);
    int Lookahead() const { return look_; }

private:
    int look_;
    double ceiling_;
    double keep_;  // the release: the share of the gain's dip still left after one frame
    // Rings of the last look_ + 1 frames: the samples, the gain each frame's
    // own peak needs, and the released gain (summed for the ramp).
    std::vector<float> delayed_;
    std::vector<double> need_, released_;
    std::size_t at_ = 0;
    double gain_ = 1, rampSum_;
};
