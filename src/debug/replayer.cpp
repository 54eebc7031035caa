/*
 * Feeds recorded events into the input and compares this run's state hashes with the recorded
 * ones. Feed and Check each keep a cursor that only moves forward, so frames must come in rising
 * order and both lists must be sorted by frame.
 */
#include "debug/replayer.h"

#include "core/runtime.h"
#include "debug/online_trace.h"

namespace {
// An online match's hashes: those every machine compared, by section.
std::vector<uint32_t> SharedNow(Runtime& rt, const FrameReport& report, const std::vector<std::string>& sections) {
    // The recording's sections form the outer loop, so the hashes come out in their order.
    const auto shared = onlinetrace::SharedHashes(rt, report);
    std::vector<uint32_t> out;
    for (const std::string& name : sections)
        for (const auto& [section, h] : shared)
            if (section == name) out.push_back(h);
    return out;
}
}  // namespace

void Replayer::Feed(long frame, Input& in) {
    while (nextEvent_ < r_.events.size() && r_.events[nextEvent_].frame <= frame) {
        const ReplayFile::Event& e = r_.events[nextEvent_++];
        // Events of frames already past are skipped, not fed late.
        if (e.frame == frame) in.Feed(e.event);
    }
}

bool Replayer::Check(long frame, Runtime& rt, const FrameReport& report, std::string& error) {
    // Comes before the early returns: the sampler also needs the frames without a checkpoint.
    sampler_.Add(frame, report);
    while (nextCheck_ < r_.checks.size() && r_.checks[nextCheck_].frame < frame) ++nextCheck_;
    if (nextCheck_ >= r_.checks.size() || r_.checks[nextCheck_].frame != frame) return true;
    const ReplayFile::Check& c = r_.checks[nextCheck_++];
    std::vector<uint32_t> now = r_.online ? SharedNow(rt, report, r_.sections) : sampler_.Take(rt);
    std::string first, others;
    for (size_t i = 0; i < now.size(); ++i) {
        if (now[i] == c.hashes[i]) continue;
        if (first.empty()) first = r_.sections[i];
        else others += (others.empty() ? "" : ", ") + r_.sections[i];
    }
    if (first.empty()) return true;
    error = "frame " + std::to_string(frame) + " differs from the recording, first in " + first;
    if (!others.empty()) error += " (then in " + others + ")";
    return false;
}
