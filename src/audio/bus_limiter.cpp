#include "audio/bus_limiter.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kLookaheadSeconds = 0.0015;
constexpr double kReleaseSeconds = 0.1;
}  // namespace

BusLimiter::BusLimiter(int rate, double ceilingDb)
    : look_(std::max(1, int(std::lround(kLookaheadSeconds * rate)))),
      ceiling_(std::pow(10.0, ceilingDb / 20.0)),
      keep_(std::exp(-1.0 / (kReleaseSeconds * std::max(1, rate)))),
      delayed_(size_t(look_ + 1) * 2, 0.0f),
      need_(size_t(look_ + 1), 1.0),
      released_(size_t(look_ + 1), 1.0),
      rampSum_(double(look_ + 1)) {}

void BusLimiter::Process(float* io, int frames) {
    const size_t span = size_t(look_) + 1;
    for (int f = 0; f < frames; ++f) {
        float* s = io + size_t(f) * 2;
        // The gain this frame's own peak needs.
        const double peak = std::max(std::fabs(double(s[0])), std::fabs(double(s[1])));
        need_[at_] = peak > ceiling_ ? ceiling_ / peak : 1.0;
        // The frame that leaves now is the oldest in the ring: held at the
        // least gain any peak up to `look_` frames after it needs, ...
        const size_t out = (at_ + 1) % span;
        double held = 1.0;
        for (double n : need_) held = std::min(held, n);
        // ... let back up slowly after a peak, ...
        gain_ = std::min(held, 1.0 - (1.0 - gain_) * keep_);
        rampSum_ += gain_ - released_[at_];
        released_[at_] = gain_;
        // ... and reached along the mean of the last span gains, every one of
        // which is already at or under what the leaving frame's peak needs.
        const double g = std::min(1.0, rampSum_ / double(span));
        const float l = delayed_[out * 2], r = delayed_[out * 2 + 1];
        delayed_[at_ * 2] = s[0];
        delayed_[at_ * 2 + 1] = s[1];
        s[0] = float(l * g);
        s[1] = float(r * g);
        at_ = out;
    }
}
