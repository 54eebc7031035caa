#pragma once
#include <string>

#include "core/frame.h"
#include "debug/checkpoint.h"
#include "debug/replay_file.h"

class Input;
struct Runtime;

// Plays a replay's input back (--replay) and, when asked to verify, compares
// the state at each of its checkpoints.
class Replayer {
public:
    explicit Replayer(const ReplayFile& r) : r_(r), sampler_(r.sections) {}
    // The number of frames the recording ran.
    long Frames() const { return r_.frames; }
    // Before frame `frame`: the events recorded for it, in their order.
    void Feed(long frame, Input& in);
    // After each frame, in order: when the recording has a checkpoint there,
    // its hashes against this run's. False at the first difference, with the
    // frame and the first section that differs.
    bool Check(long frame, Runtime& rt, const FrameReport& report, std::string& error);

private:
    const ReplayFile& r_;
    checkpoint::Sampler sampler_;
    size_t nextEvent_ = 0, nextCheck_ = 0;
};
