#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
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

// Where a sound sits between the speakers: -1 all left, 0 the middle, +1 all
// right. Menus, banners and music sit in the middle; the arena's sounds where
// they happen in the view (sound_place.h).
constexpr double kPanCentre = 0;

// The share of a sound's level each speaker gets at `pan` (clamped to -1..1).
// Constant power: left² + right² = 1 wherever the sound sits, so a sound
// moving across keeps its loudness; the middle gives each side 1/sqrt(2).
struct PanGains {
    double left = 0, right = 0;
};
PanGains PanLaw(double pan);

// What the game's rules read of an audio's plays, kept for a saved frame
// (core/snapshot.h): each audio makes its own kind.
struct AudioState {
    virtual ~AudioState() = default;
};

class Audio {
public:
    virtual ~Audio() = default;
    // Starts a sound by name; unknown names play nothing and return kNoSound.
    // `gain` is the game's own: it is what Gain() and fades work with, and the
    // volumes scale only what is heard.
    // `pan` only places what is heard: the game's answers about a play
    // (playing, its gain) never depend on it, nor on stereo or mono.
    SoundHandle Play(const std::string& name, int priority, bool loop, double gain = 1,
                     double pitch = 1, double pan = kPanCentre) {
        started_.push_back(name);
        const SoundHandle h = DoPlay(name, priority, loop, gain, pitch, stereo_ ? pan : kPanCentre);
        startedPlays_.push_back(h);
        return h;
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
    // The player's choice of stereo or mono (one ear, one speaker): in mono
    // every sound starts in the middle. Sounds already playing keep their place.
    void SetStereo(bool on) { stereo_ = on; }
    bool Stereo() const { return stereo_; }
    // The share of its gain at which a sound is heard.
    double VolumeOf(const std::string& name) const;

    // The plays as the rules see them, saved with a frame and put back with it.
    // An audio whose answers depend on nothing (none here) keeps no state.
    virtual std::unique_ptr<AudioState> NewState() const { return nullptr; }
    virtual void SaveState(AudioState&) const {}
    virtual void RestoreState(const AudioState&) {}
    // While set, the frames run are played again after a rollback: a play is
    // kept in the ledger (the rules ask about it), reported as started like
    // any other, but a device makes no new sound for it; the first run of the
    // frame already did.
    void SetResimulating(bool on) { resimulating_ = on; }
    bool Resimulating() const { return resimulating_; }
    // After a rollback, what is heard follows the corrected frames: a play
    // their first run started that the corrected run no longer starts falls
    // silent (`gone`), and one both runs started goes by the corrected run's
    // handle from then on (`renamed`: the first run's, the corrected's). The
    // ledger is the corrected run's already; only a device has anything to do.
    virtual void Corrected(const std::vector<SoundHandle>& gone,
                           const std::vector<std::pair<SoundHandle, SoundHandle>>& renamed) {
        (void)gone;
        (void)renamed;
    }

    // Names of the sounds started since the last call.
    std::vector<std::string> TakeStarted() {
        std::vector<std::string> out;
        out.swap(started_);
        startedPlays_.clear();
        return out;
    }
    // The same into `out`, whose room is kept for the next frames.
    void TakeStarted(std::vector<std::string>& out) {
        out.clear();
        out.swap(started_);
        startedPlays_.clear();
    }
    // The same with each play's handle (kNoSound for one not played), in the same order.
    void TakeStarted(std::vector<std::string>& out, std::vector<SoundHandle>& plays) {
        out.clear();
        out.swap(started_);
        plays.clear();
        plays.swap(startedPlays_);
    }

protected:
    virtual SoundHandle DoPlay(const std::string& name, int priority, bool loop, double gain,
                               double pitch, double pan) = 0;
    // The heard gains of playing sounds follow new volumes.
    virtual void VolumesChanged() {}

private:
    std::vector<std::string> started_;
    std::vector<SoundHandle> startedPlays_;
    Volumes volumes_;
    bool stereo_ = true;
    bool resimulating_ = false;
};
