#pragma once
#include <memory>
#include <string>

#include "core/frame.h"
#include "debug/match_clock.h"
#include "debug/match_tape.h"
#include "platform/options.h"
#include "platform/replay_shelf.h"

struct Runtime;

// Every match played in a run with a data folder (the window, or a headless
// run with --data-dir) is recorded as it is played, and when it is over
// (won, lost or left) the run up to the next checkpoint is kept as a replay
// in the folder's `replays/`, written behind the game; a match still under way
// when the run ends is kept as unfinished. Replays, and runs that play as a
// second copy (without saving), keep nothing.
class KeptMatches {
public:
    // Call once the run is prepared, before its first frame; `dataDir` is the
    // data folder (empty: none, nothing kept).
    void Start(const Options& o, Runtime& rt, const std::string& dataDir);
    void AfterFrame(long frame, Runtime& rt, const FrameReport& report);
    // At the end of the run: the match under way, and the writes waited for.
    void End(Runtime& rt);
    // The replay the player asked to watch: the match just over (the
    // overlays' WATCH), once it is ready (by the checkpoint after the match's
    // end), or a kept one from the records screen's list.
    bool TakeWatch(std::string& text);
    const MatchClock& Clock() const { return clock_; }
    bool Keeping() const { return shelf_ != nullptr; }

private:
    void Tell(Runtime& rt);
    // The records screen's KEEP and WATCH on a kept match, between frames.
    void CarryListRequests(Runtime& rt);
    void RefreshList(Runtime& rt);
    void Shelve(Runtime& rt, const std::string& text, const MatchTime& m);

    MatchClock clock_;
    MatchTape tape_;
    std::unique_ptr<ReplayShelf> shelf_;
    int shelved_ = 0;  // matches handed to the shelf
    std::string lastText_;  // the replay of the last match handed to the shelf
    std::string watchText_;  // the replay to watch, once ready
    size_t listedWrites_ = 0;  // the shelf's writes when the list was last read
    bool watchWanted_ = false, watchReady_ = false;
};
