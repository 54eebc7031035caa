#pragma once
#include <chrono>

// When the program started: the static initialisation of its own binary,
// before the SDL module is loaded.
std::chrono::steady_clock::time_point ProgramStart();
