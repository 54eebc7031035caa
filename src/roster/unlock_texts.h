#pragma once
#include <string>

// What the select screen says about a locked character: how to unlock it
// ("error" for the two characters open from the start and out of range).
std::string GetUnlockInstructions(int index);
