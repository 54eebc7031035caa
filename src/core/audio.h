#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Sound volumes in percent, the player's settings: a sound is heard at its
// gain times master times music (the music loops) or effects (every other sound).
struct Volumes {
    static constexpr int kMax = 100;
    int master = kMax, music = kMax, effects = kMax;
    bool operator==(const Volumes&) const = default;
};

// The music loops, which the music volume scales.
bool IsMusic(const std::string& name);

// Sounds are named assets; a play returns a handle that can be tested and stopped.
using SoundHandle = int64_t;  // 0: no sound
constexpr SoundHandle kNoSound = 0;

class Audio {
public:
    virtual ~Audio() = default;
    // Starts a sound by name; unknown names play nothing and return kNoSound.
    // `gain` is the game's own: it is what Gain() and fades work with, and the
    // volumes scale only what is heard.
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

    // The volumes apply at once, to the sounds playing and to later ones.
    void SetVolumes(const Volumes& v) {
        if (v == volumes_) return;
        volumes_ = v;
        VolumesChanged();
    }
    const Volumes& GetVolumes() const { return volumes_; }
    // The share of its gain at which a sound is heard.
    double VolumeOf(const std::string& name) const;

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
    // The heard gains of playing sounds follow new volumes.
    virtual void VolumesChanged() {}

private:
    std::vector<std::string> started_;
    Volumes volumes_;
};
