#pragma once
#include <memory>
#include <string>

#include "core/frame.h"
#include "debug/checkpoint.h"
#include "debug/replay_file.h"

struct Runtime;

// A recording of the run kept in memory as it is played, in the replay
// format, from which a whole replay can be cut at any checkpoint: the run
// from its start to the end of a match, to keep and watch again.
class MatchTape {
public:
    void Open(ReplayFile start);
    bool IsOpen() const { return sampler_ != nullptr; }
    void FrameDone(Runtime& rt, const FrameReport& report);
    // Whether the frame done last had a checkpoint.
    bool AtCheckpoint() const { return lastChecked_; }
    // The run up to its last checkpoint, as a whole replay (empty before the first).
    std::string UpToLastCheckpoint() const;
    // The run up to the frame done last, as a whole replay; the tape ends with it.
    std::string Finish(Runtime& rt);

private:
    std::string text_;
    std::unique_ptr<checkpoint::Sampler> sampler_;
    long frames_ = 0;
    bool lastChecked_ = false;
    size_t checkedBytes_ = 0;  // the text up to the last checkpoint
    long checkedFrames_ = 0;   // the frames it holds
};
