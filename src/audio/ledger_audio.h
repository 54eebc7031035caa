#pragma once
#include "audio/play_ledger.h"
#include "core/audio.h"

// Audio that answers everything the game asks from the ledger of plays, and
// makes no sound itself: the base of the device-less audio and of the tests'
// offline mixer.
class LedgerAudio : public Audio {
public:
    bool IsPlaying(SoundHandle h) const override { return ledger_.IsPlaying(h); }
    bool IsSoundPlaying(const std::string& name) const override { return ledger_.IsSoundPlaying(name); }
    void Stop(SoundHandle h) override { ledger_.Stop(h); }
    void StopSound(const std::string& name) override { ledger_.StopSound(name); }
    void StopAll() override { ledger_.StopAll(); }
    void FadeGain(SoundHandle h, double gain, int ms) override { ledger_.FadeGain(h, gain, ms); }
    double Gain(SoundHandle h) const override { return ledger_.Gain(h); }
    void Tick() override { ledger_.Tick(); }
    std::unique_ptr<AudioState> NewState() const override { return std::make_unique<LedgerState>(); }
    void SaveState(AudioState& s) const override { static_cast<LedgerState&>(s).ledger = ledger_; }
    void RestoreState(const AudioState& s) override { ledger_ = static_cast<const LedgerState&>(s).ledger; }
    // The gain a playing sound is heard at (its gain times its volume); 0 when it is not playing.
    double HeardGain(SoundHandle h) const { return ledger_.Gain(h) * VolumeOf(ledger_.NameOf(h)); }

protected:
    struct LedgerState final : AudioState {
        PlayLedger ledger;
    };
    SoundHandle DoPlay(const std::string& name, int, bool loop, double gain, double pitch, double) override {
        return ledger_.Play(name, loop, gain, pitch);
    }
    PlayLedger ledger_;
};
