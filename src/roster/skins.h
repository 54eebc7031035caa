#pragma once
#include <string>
#include <vector>

#include "core/globals.h"
#include "roster/ability_keys.h"
#include "roster/part_images.h"

// A playable character: its identity texts and its ability pair.
struct Character {
    std::string key;
    std::string playername;
    std::string description;  // biography, shown on the select screen
    std::string win;          // ending text, shown after the tournament is won
    std::vector<Passive> passives;  // applied in this order
    Active active;
};

// Roster indexes, the characters' places in RosterKeys(). A player knight's
// `skin` is one, and its `playername` is always that character's name (or
// "Sire Rouge" for an index outside the roster), so the rules that name a
// character compare indexes.
enum RosterIndex : int {
    kSireRouge, kSireSkyler, kSireHelmstadt, kSireHogster, kPrincessPink, kGreen, kViking, kBrumhilde,
    kWitchWillow, kClancyBucket, kSirLothar, kSireArthur, kSashTheFey, kRimtar, kJoustChampion, kOldGlory,
};
static_assert(kOldGlory + 1 == Globals::kRosterSize);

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
