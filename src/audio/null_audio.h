#pragma once
#include <map>

#include "audio/play_ledger.h"
#include "core/audio.h"

// Audio without a device: only the ledger of what would be playing, frame by
// frame, which the sound device's output keeps as well.
class NullAudio final : public Audio {
public:
    bool IsPlaying(SoundHandle h) const override { return ledger_.IsPlaying(h); }
    bool IsSoundPlaying(const std::string& name) const override { return ledger_.IsSoundPlaying(name); }
    void Stop(SoundHandle h) override { ledger_.Stop(h); }
    void StopSound(const std::string& name) override { ledger_.StopSound(name); }
    void StopAll() override { ledger_.StopAll(); }
    void FadeGain(SoundHandle h, double gain, int ms) override { ledger_.FadeGain(h, gain, ms); }
    double Gain(SoundHandle h) const override { return ledger_.Gain(h); }
    void Tick() override { ledger_.Tick(); }
    // The gain a playing sound is heard at (its gain times its volume); 0 when it is not playing.
    double HeardGain(SoundHandle h) const { return ledger_.Gain(h) * VolumeOf(ledger_.NameOf(h)); }
    // Where the last play of a sound would have been placed between the
    // speakers (stereo or mono applied), kept apart from the ledger: the game
    // never asks it. The centre for a sound not played yet.
    double LastPan(const std::string& name) const {
        auto it = lastPan_.find(name);
        return it == lastPan_.end() ? kPanCentre : it->second;
    }

protected:
    SoundHandle DoPlay(const std::string& name, int, bool loop, double gain, double pitch, double pan) override {
        lastPan_[name] = pan;
        return ledger_.Play(name, loop, gain, pitch);
    }

private:
    PlayLedger ledger_;
    std::map<std::string, double> lastPan_;
};
