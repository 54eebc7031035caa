/*
 * Writes a frame count as clock text, cutting fractions of a hundredth.
 */
#include "core/joust_time.h"

#include <cstdio>

namespace {
constexpr long kFramesPerSecond = 60;
}  // namespace

std::string ClockText(long frames) {
    if (frames < 0) frames = 0;
    // Multiplying first keeps the fraction: 100 frames give 166, "0:01.66".
    const long hundredths = frames * 100 / kFramesPerSecond;
    char text[48];
    std::snprintf(text, sizeof text, "%ld:%02ld.%02ld", hundredths / 6000, hundredths / 100 % 60, hundredths % 100);
    return text;
}
