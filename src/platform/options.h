#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/prepare_run.h"
#include "debug/replay_file.h"

// The command line: what the run starts from (`--assets`, `--set`,
// `--windowed`, `--seed`) and how it is run.
struct Options : RunSettings {
    bool headless = false;
    long frames = 600;
    std::string room = "start";
    std::string script, trace, dataDir;
    std::vector<std::pair<long, std::string>> screenshots;
    bool bot = false;
    bool reportArt = false;  // list the images that have no art yet
    int displayW = 1366, displayH = 768;
    std::string record;  // write the run to this replay file
    std::string replay;  // play this replay file back
    bool verify = false;  // check the replay's hashes and fail at the first difference
    ReplayFile replayed;  // the replay, once read (its start is in the fields above)
};

// Parses the arguments; false with a message on a mistake.
bool ParseOptions(int argc, char** argv, Options& o, std::string& error);
std::string UsageText();
