#pragma once
#include <vector>

#include "audio/ledger_audio.h"
#include "audio/sound_bank.h"

// Audio without a device: only the ledger of what would be playing, frame by
// frame, which the sound device's output keeps as well.
class NullAudio final : public LedgerAudio {
public:
    // Where the last play of a sound would have been placed between the
    // speakers (stereo or mono applied), kept apart from the ledger: the game
    // never asks it. The centre for a sound not played yet.
    double LastPan(const std::string& name) const {
        const SoundDef* d = Sounds().Find(name);
        const size_t i = d ? size_t(d - Sounds().All().data()) : lastPan_.size();
        return i < lastPan_.size() ? lastPan_[i] : kPanCentre;
    }

protected:
    SoundHandle DoPlay(const std::string& name, int priority, bool loop, double gain, double pitch,
                       double pan) override {
        // One place for each sound of the bank, made at the first play: a
        // frame of play allocates nothing.
        if (const SoundDef* d = Sounds().Find(name)) {
            const std::vector<SoundDef>& all = Sounds().All();
            if (lastPan_.size() != all.size()) lastPan_.assign(all.size(), kPanCentre);
            lastPan_[size_t(d - all.data())] = pan;
        }
        return LedgerAudio::DoPlay(name, priority, loop, gain, pitch, pan);
    }

private:
    std::vector<double> lastPan_;
};
