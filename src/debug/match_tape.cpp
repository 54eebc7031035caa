/*
 * Builds a replay as growing text: Open writes the header, FrameDone adds each frame's events and,
 * when one is due, a check line. UpToLastCheckpoint cuts a copy and leaves the tape running, while
 * Finish adds a last check line if needed and drops the sampler, after which frames are ignored
 * until Open is called again.
 */
#include "debug/match_tape.h"

#include "core/runtime.h"

void MatchTape::Open(ReplayFile start) {
    start.sections = checkpoint::Sections();
    sampler_ = std::make_unique<checkpoint::Sampler>(start.sections);
    text_ = ReplayHeaderText(start);
    frames_ = 0;
    checkedBytes_ = 0;
    checkedFrames_ = 0;
}

void MatchTape::FrameDone(Runtime& rt, const FrameReport& report) {
    if (!sampler_) return;
    const long f = frames_++;
    text_ += ReplayEventLines(f, rt.input.FrameEvents());
    sampler_->Add(f, report);
    lastChecked_ = checkpoint::Due(f);
    if (lastChecked_) {
        text_ += ReplayCheckLine(f, sampler_->Take(rt));
        // Marked after the check line is added, so a cut replay ends on its own checkpoint.
        checkedBytes_ = text_.size();
        checkedFrames_ = frames_;
    }
}

std::string MatchTape::UpToLastCheckpoint() const {
    if (!sampler_ || checkedFrames_ == 0) return {};
    return text_.substr(0, checkedBytes_) + ReplayEndLine(checkedFrames_);
}

std::string MatchTape::Finish(Runtime& rt) {
    if (!sampler_ || frames_ == 0) return {};
    // Nothing has changed since the last frame, so its state is still there to hash.
    if (!lastChecked_) text_ += ReplayCheckLine(frames_ - 1, sampler_->Take(rt));
    std::string whole = text_ + ReplayEndLine(frames_);
    sampler_.reset();
    text_.clear();
    return whole;
}
