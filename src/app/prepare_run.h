#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct Runtime;

// What a run starts from: the asset folder, the globals to assign after the
// start-up defaults, whether the match stays in a window, the seed of both
// random sources, and a settings file to start from instead of the data
// folder's settings.json.
struct RunSettings {
    std::string assets;  // empty: the folder the build names
    std::string settingsFile;  // empty: settings.json in the data folder
    std::vector<std::pair<std::string, std::string>> sets;
    bool windowed = false;
    uint64_t seed = 1;
    // Knights flown by the bot beside player 1: -1 as settings.json has it;
    // and the characters they fly as, in player order (the rest: the next free ones).
    int botPartners = -1;
    std::vector<int> partnerSkins;
};

// Reads the image table alone (PrepareRun reads it too, when not yet read):
// a windowed start queues the images before its window opens.
bool LoadImageTable(const RunSettings& s, std::string& error);
// Reads the image table and the sound bank (those not yet read).
bool LoadAssetTables(const RunSettings& s, std::string& error);
// Loads the images and sounds and prepares a run: defaults, the settings,
// the assigned globals, rooms, seed. False with a message naming what is wrong.
bool PrepareRun(Runtime& rt, const RunSettings& s, std::string& error);
// Assigns a global by name (skinunlocked[3]=1 style for the flag arrays);
// false with a message when the name is unknown or the global cannot hold the value.
bool SetGlobal(Runtime& rt, const std::string& name, const std::string& value, std::string& error);
