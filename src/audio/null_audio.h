#pragma once
#include <map>

#include "audio/ledger_audio.h"

// Audio without a device: only the ledger of what would be playing, frame by
// frame, which the sound device's output keeps as well.
class NullAudio final : public LedgerAudio {
public:
    // Where the last play of a sound would have been placed between the
    // speakers (stereo or mono applied), kept apart from the ledger: the game
    // never asks it. The centre for a sound not played yet.
    double LastPan(const std::string& name) const {
        auto it = lastPan_.find(name);
        return it == lastPan_.end() ? kPanCentre : it->second;
    }

protected:
    SoundHandle DoPlay(const std::string& name, int priority, bool loop, double gain, double pitch,
                       double pan) override {
        lastPan_[name] = pan;
        return LedgerAudio::DoPlay(name, priority, loop, gain, pitch, pan);
    }

private:
    std::map<std::string, double> lastPan_;
};
