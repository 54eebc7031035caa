#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct Runtime;

// The command line.
struct Options {
    bool headless = false;
    long frames = 0;  // frames to run; 0 in a window: until quit
    uint64_t seed = 1;
    std::string room = "start";
    std::vector<std::pair<std::string, std::string>> sets;
    std::string script, trace, dataDir, assets;
    std::vector<std::pair<long, std::string>> screenshots;
    bool bot = false;
    bool windowed = false;
    bool reportArt = false;  // list the images that have no art yet
    int displayW = 1366, displayH = 768;
    bool help = false, version = false;
};

// Parses the arguments; false with a one-line message naming the option on a mistake.
bool ParseOptions(int argc, char** argv, Options& o, std::string& error);
// Assigns a global by name (skinunlocked[3]=1 style for the flag arrays);
// false with a message when the name is unknown or the global cannot hold the value.
bool SetGlobal(Runtime& rt, const std::string& name, const std::string& value, std::string& error);
// Loads the images and sounds and prepares a run: defaults, --set values,
// rooms, seed. False with a message naming what is wrong.
bool PrepareRun(Runtime& rt, const Options& o, std::string& error);
// The --help text.
std::string UsageText();
// The game's version, from the build.
const char* VersionText();
