#pragma once
#include <string>

// A time in the joust as the game shows it: "m:ss.cc" (minutes, seconds and
// hundredths) of a number of frames at 60 a second; below 0 shows as 0.
std::string ClockText(long frames);
