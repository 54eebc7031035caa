#pragma once
#include <string>
#include <vector>

#include "roster/part_images.h"

// A playable character: its identity texts and its ability pair.
struct Character {
    std::string key;
    std::string playername;
    std::string description;  // biography, shown on the select screen
    std::string win;          // ending text, shown after the tournament is won
    std::vector<std::string> passives;  // applied in this order
    std::string active;
};

constexpr int kRosterCount = 16;

// The sixteen playable skin keys in roster order (position = roster index).
const std::vector<std::string>& RosterKeys();
// The skin key at a roster index ("player1" when out of range).
std::string RosterKeyAt(int index);
// All 42 skin keys (playable first, in roster order, then the enemy keys).
const std::vector<std::string>& AllSkinKeys();
// The character of a playable key, or nullptr for any other key.
const Character* FindCharacter(const std::string& key);
// The thirteen part images of a key; false (and `out` untouched) for a key
// that is not among the 42.
bool SkinParts(const std::string& key, PartImages& out);
// Applies a skin key to a part-image set (an enemy knight, a portrait); an
// unknown key leaves the set as it was.
inline void SetSkin(PartImages& parts, const std::string& key) { SkinParts(key, parts); }
