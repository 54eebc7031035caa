/*
 * Streams a run to disk as header, events, hash lines and end line, in the order they happen. Open
 * comes first, since it creates the sampler the other calls use; with no file open, FrameDone and
 * Finish do nothing.
 */
#include "debug/recorder.h"

#include "core/runtime.h"

bool Recorder::Open(const std::string& path, ReplayFile start, std::string& error) {
    path_ = path;
    start.sections = checkpoint::Sections();
    sampler_ = std::make_unique<checkpoint::Sampler>(start.sections);
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_) {
        error = "cannot write the recording " + path;
        return false;
    }
    out_ << ReplayHeaderText(start);
    out_.flush();
    return true;
}

void Recorder::FrameDone(Runtime& rt, const FrameReport& report) {
    if (!out_.is_open()) return;
    const long f = frames_++;
    out_ << ReplayEventLines(f, rt.input.FrameEvents());
    // Added before Take, so a checkpoint's hash includes the sounds of its own frame.
    sampler_->Add(f, report);
    lastChecked_ = checkpoint::Due(f);
    if (lastChecked_) {
        out_ << ReplayCheckLine(f, sampler_->Take(rt));
        out_.flush();
    }
}

bool Recorder::Finish(Runtime& rt, std::string& error) {
    if (!out_.is_open()) return true;
    if (frames_ == 0) {
        out_.close();
        error = "the run ended before its first frame: the recording " + path_ + " holds no run";
        return false;
    }
    // Nothing has changed since the last frame, so its state is still there to hash.
    if (!lastChecked_) out_ << ReplayCheckLine(frames_ - 1, sampler_->Take(rt));
    // This is a count: frames 0 to 2999 end with 3000.
    out_ << ReplayEndLine(frames_);
    out_.close();
    // Tested after closing, because the last buffered bytes are written then and that can fail
    // too.
    if (out_.fail()) {
        error = "could not write the whole recording " + path_;
        return false;
    }
    return true;
}
