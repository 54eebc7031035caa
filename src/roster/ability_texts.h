#pragma once
#include <string>

// Player-facing names, explanations and icon frames of the abilities.
int GetIcon(const std::string& key);                          // frame of sGuiIcon; 0 if unknown
std::string GetPassiveDescription(const std::string& key);    // "error" if unknown
std::string GetActiveDescription(const std::string& key);     // "error" if unknown
