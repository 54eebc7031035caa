#pragma once
#include <map>

#include "core/audio.h"

// Audio without a device: keeps track of what would be playing, frame by
// frame, from each sound's known length, so that the game's tests of "is it
// still playing" come out the same in every run.
class NullAudio final : public Audio {
public:
    bool IsPlaying(SoundHandle h) const override;
    bool IsSoundPlaying(const std::string& name) const override;
    void Stop(SoundHandle h) override { plays_.erase(h); }
    void StopSound(const std::string& name) override;
    void StopAll() override { plays_.clear(); }
    void FadeGain(SoundHandle h, double gain, int ms) override;
    double Gain(SoundHandle h) const override;
    void Tick() override;
    // The gain a playing sound is heard at (its gain times its volume); 0 when it is not playing.
    double HeardGain(SoundHandle h) const;

protected:
    SoundHandle DoPlay(const std::string& name, int priority, bool loop, double gain,
                       double pitch) override;

private:
    struct PlayState {
        std::string name;
        double framesLeft = 0;
        bool loop = false;
        double gain = 1, fadeTo = 1, fadeStep = 0;
    };
    std::map<SoundHandle, PlayState> plays_;
    SoundHandle next_ = 1;
};
