#pragma once
#include <string>

#include "debug/replay_file.h"

class OnlineMatch;

// The replay of an online match, made of its final frames only: how the run
// started (this machine's files and options), the host's Start and this
// machine's seat in it, then each final frame's events as the world took
// them on its last run, with the shared hashes at the checkpoints. Every
// machine of a match writes one, and each verifies on its own
// (`--replay FILE --verify`), since no guess of another machine is in it.
class OnlineRecording {
public:
    // `start`: the run as RunStart describes it, before the session.
    explicit OnlineRecording(ReplayFile start);
    // Each pass of the run's loop, with the session's match (or none): a
    // new match starts the replay afresh; the final frames are taken.
    void Take(OnlineMatch* match, int self);
    // A match has begun and at least one frame of it is final.
    bool Any() const { return frames_ > 0; }
    long Frames() const { return frames_; }
    std::string Text() const;

private:
    ReplayFile start_;
    std::string body_;
    long frames_ = 0;
    bool inMatch_ = false;
};
