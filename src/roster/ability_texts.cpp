/*
 * Turns ability values into text keys, and keys into icon frames and descriptions. The enum
 * overloads in the header go through KeyOf and then the same string lookups, so a key must be
 * spelled alike in KeyOf, the icon table and the text table of its kind.
 */
#include "roster/ability_texts.h"

#include <cstddef>

const char* KeyOf(Passive p) {
    // With no default label, a compiler can warn when a new enumerator lacks a case; only a value
    // outside the enumerators, such as one from a cast, falls through to "error".
    switch (p) {
        case Passive::ChickenHop: return "chickenhop";
        case Passive::Speedy: return "speedy";
        case Passive::RiskReward: return "riskreward";
        case Passive::Sturdy: return "sturdy";
        case Passive::Determination: return "determination";
        case Passive::HeatSeeker: return "heatseeker";
        case Passive::All: return "all";
        case Passive::Nothing: return "nothing";
    }
    return "error";
}

const char* KeyOf(Active a) {
    switch (a) {
        case Active::JoustSmash: return "joustsmash";
        case Active::EggGrab: return "egggrab";
        case Active::PredatorFall: return "predatorfall";
        case Active::ValkyrieJump: return "valkyriejump";
        case Active::Dashing: return "dashing";
        case Active::Nothing: return "nothing";
    }
    return "error";
}

namespace {

struct IconRow {
    const char* key;
    int frame;
};

// Frames of the sGuiIcon strip; passives and actives share it.
constexpr IconRow kIcons[] = {
    {"chickenhop", 0},    {"joustsmash", 1}, {"dashing", 2},    {"determination", 3},
    {"valkyriejump", 4},  {"speedy", 5},     {"riskreward", 6}, {"nothing", 7},
    {"sturdy", 8},        {"egggrab", 9},    {"all", 10},       {"heatseeker", 11},
    {"predatorfall", 12},
};

struct TextRow {
    const char* key;
    const char* text;
};

// Passives and actives need separate tables because both have the key "nothing", with different
// texts; in a merged table the first row would answer for both.
constexpr TextRow kPassiveTexts[] = {
    {"chickenhop", "PASSIVE: Chicken Hop\nBigger jump after touching ground"},
    {"determination", "PASSIVE: Determination\nRegain Active after stepping on enemy"},
    {"speedy", "PASSIVE: Haste\nBe swifter."},
    {"riskreward", "PASSIVE: Risk Reward\nStep or be stepped on, no bumping"},
    {"sturdy", "PASSIVE: Knightly Valor\nTwo more lives."},
    {"nothing", "PASSIVE: Nothing!"},
    {"all", "PASSIVE: All! \nAll other passives, at once"},
    {"heatseeker", "PASSIVE: Heat Seeker\nRegain active way faster near lava!"},
};

constexpr TextRow kActiveTexts[] = {
    {"joustsmash", "ACTIVE: Joust Smash\nActivate for a downward stomp!"},
    {"dashing", "ACTIVE: Dashing Rogue\nActivate to dash to the front!"},
    {"valkyriejump", "ACTIVE: Valkyrie Jump\nActivate for a big jump!"},
    {"nothing", "ACTIVE: Nothing!"},
    {"egggrab", "ACTIVE: Egg Thief\nActivate to grab all eggs!"},
    {"predatorfall", "ACTIVE: Predator Fall\nTeleport to the sky"},
};

// N is deduced from the array, so the tables of eight and six rows share one search without
// passing a length.
template <std::size_t N>
std::string FindText(const TextRow (&rows)[N], const std::string& key) {
    for (const TextRow& r : rows)
        if (key == r.key) return r.text;
    return "error";
}

}  // namespace

int GetIcon(const std::string& key) {
    for (const IconRow& r : kIcons)
        if (key == r.key) return r.frame;
    // The same frame as "chickenhop", so the result alone does not tell an unknown key from that
    // one.
    return 0;
}

std::string GetPassiveDescription(const std::string& key) { return FindText(kPassiveTexts, key); }

std::string GetActiveDescription(const std::string& key) { return FindText(kActiveTexts, key); }
