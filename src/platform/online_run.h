#pragma once
#include <iosfwd>
#include <string>

#include "platform/options.h"

class HeadlessWindow;
class NetFactory;
class RunTapes;
class Script;
struct Runtime;

// What the headless run lends its online loop.
struct OnlineRunParts {
    Runtime& rt;
    HeadlessWindow& window;
    Script& script;
    RunTapes& tapes;
    std::ostream* trace = nullptr;  // the confirmed frames' lines go here
    std::string dataDir;            // where a desync's replay is kept (empty: none)
};

// The headless run of an online session (--host or --join): connects, sits
// on the shared select screen (the bot picks and, hosting, starts with
// --bot), runs the joust through the session at 60 frames a second of wall
// time, never waiting on the network, and writes each frame's trace line
// once every machine's input for it is in, with the `net` section. Runs
// `o.frames` frames (a frame the match holds back is not one); `framesRun`
// says how many ran. The match's replay, of its final frames, is written
// after the run to --record and, on a desync, by every machine (to --record,
// or else the data folder's replays/), with one line saying where. The exit code: 0, or 1 with the line on stderr (refused,
// the host gone before the end, a desync).
int RunOnlineFrames(const Options& o, NetFactory& net, OnlineRunParts& parts, long& framesRun);
