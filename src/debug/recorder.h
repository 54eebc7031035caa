#pragma once
#include <fstream>
#include <memory>
#include <string>

#include "core/frame.h"
#include "debug/checkpoint.h"
#include "debug/replay_file.h"

struct Runtime;

// Writes a replay while the run goes on (--record): the run's start, then
// after each frame the input events that frame took in and, every so often,
// the hashes of the state. The file is flushed at each checkpoint, so a run
// that crashes leaves everything up to its last checkpoint.
class Recorder {
public:
    // Writes the start of the run (its `sections` are filled in here).
    bool Open(const std::string& path, ReplayFile start, std::string& error);
    bool IsOpen() const { return out_.is_open(); }
    void FrameDone(Runtime& rt, const FrameReport& report);
    // After the last frame: its hashes (unless it had a checkpoint) and the
    // end line. False when the file could not be written in full.
    bool Finish(Runtime& rt, std::string& error);

private:
    std::ofstream out_;
    std::string path_;
    std::unique_ptr<checkpoint::Sampler> sampler_;
    long frames_ = 0;
    bool lastChecked_ = false;
};
