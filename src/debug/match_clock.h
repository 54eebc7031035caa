#pragma once
#include <string>
#include <vector>

#include "core/joust_time.h"

struct Runtime;
struct MatchState;

// The time of each match in frames of the simulation (never the wall clock,
// so a replay proves it), as the match counts it (MatchState::JoustFrames:
// every frame of the joust from its start until it is won or lost, without
// the frames the game stood paused); and the time at which each team was
// beaten.
struct MatchTime {
    enum class Result { Unfinished, Won, Lost };
    Result result = Result::Unfinished;
    long frames = 0;       // frames in the joust
    long startFrame = 0;   // the run's frame at which the joust began
    long endFrame = -1;    // the run's frame at which it was won, lost or left
    int teamsBeaten = 0;
    int skin = -1;         // player 1's character
    std::vector<long> splits;  // the joust's time when each team was beaten, in order
};

class MatchClock {
public:
    // After each frame of the run (frame counted from 0).
    void FrameDone(long frame, const Runtime& rt);
    // Every match that reached the joust, in order; the last one may be under way.
    const std::vector<MatchTime>& Matches() const { return matches_; }
    // The match of the joust going on now (not yet won or lost), or null.
    const MatchTime* Running() const;
    // How many matches are over so far: won, lost, or left before either
    // (the arena left for the title, or a new match begun).
    int Closed() const { return closed_; }

private:
    std::vector<MatchTime> matches_;
    const MatchState* match_ = nullptr;  // the arena's match being counted
    bool inJoust_ = false;
    int closed_ = 0;
};

// "won", "lost" or "unfinished".
const char* ResultName(MatchTime::Result r);
// One line that tells a match's result and time, e.g.
// "won in 10:57.45 (39447 frames in the joust), 10 teams beaten".
std::string MatchLine(const MatchTime& m);
