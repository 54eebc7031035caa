#pragma once
#include <string>

#include "roster/ability_keys.h"

// Player-facing names, explanations and icon frames of the abilities, by key.
int GetIcon(const std::string& key);                          // frame of sGuiIcon; 0 if unknown
std::string GetPassiveDescription(const std::string& key);    // "error" if unknown
std::string GetActiveDescription(const std::string& key);     // "error" if unknown

inline int GetIcon(Passive p) { return GetIcon(KeyOf(p)); }
inline int GetIcon(Active a) { return GetIcon(KeyOf(a)); }
inline std::string GetPassiveDescription(Passive p) { return GetPassiveDescription(KeyOf(p)); }
inline std::string GetActiveDescription(Active a) { return GetActiveDescription(KeyOf(a)); }
