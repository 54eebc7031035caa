#pragma once
#include "platform/options.h"

// Runs frames as fast as possible with no window or audio device, driven by a
// script, writing a per-frame trace and screenshots. Returns the exit code.
int RunHeadless(const Options& o);
