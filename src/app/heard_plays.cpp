/*
 * Remembers in a ring which sounds each frame started and works out what a rollback changes.
 * RunAgain may be called for many frames; the changes pile up until Correct hands them over in one
 * call.
 */
#include "app/heard_plays.h"

#include <algorithm>

#include "core/frame.h"

void HeardPlays::FirstRun(uint32_t frame, const FrameReport& r) {
    Frame& f = frames_[frame % kFrames];
    f.frame = frame;
    f.plays.clear();
    for (size_t i = 0; i < r.sounds.size() && i < r.plays.size(); ++i)
        if (r.plays[i] != kNoSound) f.plays.push_back({r.sounds[i], r.plays[i]});
}

void HeardPlays::RunAgain(uint32_t frame, const FrameReport& r) {
    Frame& f = frames_[frame % kFrames];
    // The slot may belong to another frame by now: 5 and 37 share one.
    if (f.frame != frame) return;
    const size_t n = std::min(r.sounds.size(), r.plays.size());
    matched_.assign(n, false);
    size_t kept = 0;
    for (Play& p : f.plays) {
        // Each corrected play is claimed once, so two plays of a name against one in the rerun
        // leave the second stopped.
        size_t i = 0;
        while (i < n && (matched_[i] || r.plays[i] == kNoSound || r.sounds[i] != p.name)) ++i;
        if (i == n) {
            gone_.push_back(p.handle);
            continue;
        }
        matched_[i] = true;
        if (r.plays[i] != p.handle) renamed_.emplace_back(p.handle, r.plays[i]);
        // Storing the new handle lets a later rerun compare against the current one.
        f.plays[kept++] = {p.name, r.plays[i]};
    }
    f.plays.resize(kept);
}

void HeardPlays::Correct(Audio& audio) {
    if (!gone_.empty() || !renamed_.empty()) audio.Corrected(gone_, renamed_);
    gone_.clear();
    renamed_.clear();
}

std::vector<std::string> HeardPlays::Heard(uint32_t frame) const {
    const Frame& f = frames_[frame % kFrames];
    std::vector<std::string> out;
    if (f.frame != frame) return out;
    for (const Play& p : f.plays) out.push_back(p.name);
    return out;
}
