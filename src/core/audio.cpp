/*
 * Works out how loud a sound is heard, from the player's volume settings, and how a pan splits it
 * between the speakers.
 */
#include "core/audio.h"

#include <algorithm>
#include <cmath>

bool IsMusic(const std::string& name) { return name == "loop" || name == "loop2"; }

double Audio::VolumeOf(const std::string& name) const {
    const double share = IsMusic(name) ? volumes_.music : volumes_.effects;
    // Both settings are percents: master 50 and effects 50 give 2500 / 10000 = 0.25.
    return volumes_.master * share / double(Volumes::kMax * Volumes::kMax);
}

PanGains PanLaw(double pan) {
    constexpr double kQuarterTurn = 1.5707963267948966;
    const double p = std::isfinite(pan) ? std::clamp(pan, -1.0, 1.0) : kPanCentre;
    const double angle = (p + 1) / 2 * kQuarterTurn;
    return {std::cos(angle), std::sin(angle)};
}
