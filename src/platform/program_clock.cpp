/*
 * Reads the steady clock once, at static initialisation; every call returns that reading.
 */
#include "platform/program_clock.h"

namespace {
const auto programStart = std::chrono::steady_clock::now();
}  // namespace

std::chrono::steady_clock::time_point ProgramStart() { return programStart; }
