/*
 * Turns percent settings into one factor: master 50 with effects 50 gives 0.25.
 */
#include "core/audio.h"

bool IsMusic(const std::string& name) { return name == "loop" || name == "loop2"; }

double Audio::VolumeOf(const std::string& name) const {
    const double share = IsMusic(name) ? volumes_.music : volumes_.effects;
    return volumes_.master * share / double(Volumes::kMax * Volumes::kMax);
}
