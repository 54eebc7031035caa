#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/prepare_run.h"
#include "core/design_size.h"
#include "debug/replay_file.h"

// The command line: what the run starts from (`--assets`, `--set`,
// `--windowed`, `--seed`) and how it is run.
struct Options : RunSettings {
    bool headless = false;
    long frames = 0;  // frames to run; 0 in a window: until quit
    std::string room = "start";
    std::string script, trace, dataDir;
    std::vector<std::pair<long, std::string>> screenshots;
    bool bot = false;
    bool reportArt = false;  // list the images that have no art yet
    int displayW = kDesignWidth, displayH = kDesignHeight;
    bool help = false, version = false;
    bool verbose = false;  // the debug lines go to stderr as well
    std::string record;  // write the run to this replay file
    std::string replay;  // play this replay file back
    bool verify = false;  // check the replay's hashes and fail at the first difference
    ReplayFile replayed;  // the replay, once read (its start is in the fields above)
    // An online session: hosting on a port or joining a host.
    bool host = false;
    uint16_t hostPort = 0;   // --host's port (kDefaultNetPort when none is given)
    std::string join;        // --join's "HOST[:PORT]"
    std::string password;
    int inputDelay = 2;      // frames
    int machines = 2;        // (headless, hosting with --bot) the machines the bot waits for, the host's included
    bool Online() const { return host || !join.empty(); }
};

// Parses the arguments; false with a one-line message naming the option on a mistake.
bool ParseOptions(int argc, char** argv, Options& o, std::string& error);
// The --help text.
std::string UsageText();
// The game's version, from the build.
const char* VersionText();
