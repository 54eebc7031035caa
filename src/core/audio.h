#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Sounds are named assets; a play returns a handle that can be tested and stopped.
using SoundHandle = int64_t;  // 0: no sound
constexpr SoundHandle kNoSound = 0;

class Audio {
public:
    virtual ~Audio() = default;
    // Starts a sound by name; unknown names play nothing and return kNoSound.
    SoundHandle Play(const std::string& name, int priority, bool loop, double gain = 1,
                     double pitch = 1) {
        started_.push_back(name);
        return DoPlay(name, priority, loop, gain, pitch);
    }
    virtual bool IsPlaying(SoundHandle h) const = 0;
    virtual bool IsSoundPlaying(const std::string& name) const = 0;
    virtual void Stop(SoundHandle h) = 0;
    virtual void StopSound(const std::string& name) = 0;
    virtual void StopAll() = 0;
    // Moves a playing sound's gain to `gain` over `ms` milliseconds.
    virtual void FadeGain(SoundHandle h, double gain, int ms) = 0;
    virtual double Gain(SoundHandle h) const = 0;
    // Called once per game frame (60 per second).
    virtual void Tick() = 0;

    // Names of the sounds started since the last call.
    std::vector<std::string> TakeStarted() {
        std::vector<std::string> out;
        out.swap(started_);
        return out;
    }
    // The same into `out`, whose room is kept for the next frames.
    void TakeStarted(std::vector<std::string>& out) {
        out.clear();
        out.swap(started_);
    }

protected:
    virtual SoundHandle DoPlay(const std::string& name, int priority, bool loop, double gain,
                               double pitch) = 0;

private:
    std::vector<std::string> started_;
};
