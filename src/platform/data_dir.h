#pragma once
#include <string>

// The folder of the game's art and sounds: `override` (--assets) when given;
// else the installed one beside the binary (bin/../share/tiltfeather); else
// the source tree, for a developer build run from its build folder.
std::string FindAssets(const std::string& override);

// The folder of the running binary (empty when it cannot be told).
std::string BinaryDir();
