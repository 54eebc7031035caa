#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/audio.h"

struct FrameReport;

// What the speakers were given of the last frames of an online match, so
// that a rollback corrects what is heard: a frame run again starts no sound
// (its first run did), so a play of the first run that the corrected run
// also starts keeps playing (under the corrected run's handle), and one the
// corrected run no longer starts is stopped. A play only the corrected run
// starts is not heard: it would start late.
class HeardPlays {
public:
    static constexpr int kFrames = 32;  // frames kept: more than a correction reaches back

    // A frame run for the first time: what it started is what was heard.
    void FirstRun(uint32_t frame, const FrameReport& r);
    // The frame run again after a correction: its first run's plays against the corrected ones.
    void RunAgain(uint32_t frame, const FrameReport& r);
    // Hands what changed to the audio.
    void Correct(Audio& audio);
    // The plays heard of a frame that are still heard (for a frame no longer kept: none).
    std::vector<std::string> Heard(uint32_t frame) const;

private:
    struct Play {
        std::string name;
        SoundHandle handle = kNoSound;
    };
    struct Frame {
        uint32_t frame = UINT32_MAX;
        std::vector<Play> plays;
    };
    std::array<Frame, kFrames> frames_;
    std::vector<bool> matched_;
    std::vector<SoundHandle> gone_;
    std::vector<std::pair<SoundHandle, SoundHandle>> renamed_;
};
