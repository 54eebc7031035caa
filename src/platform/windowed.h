#pragma once
#include "platform/options.h"

// Plays the game in a window at 60 updates per second. Returns the exit code.
int RunWindowed(const Options& o);
