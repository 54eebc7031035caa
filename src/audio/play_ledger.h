#pragma once
#include <string>
#include <utility>
#include <vector>

#include "core/audio.h"

// What is playing, as the game asks it: kept frame by frame from each
// sound's known length and the game's own stops and fades, never read back
// from a sound device. The game's rules ask "is it still playing" (a bump's
// clash, the horn, the fading music), so the answers must come out the same
// with a device or without, in a window, headless or replayed.
class PlayLedger {
public:
    // A new play; kNoSound for a sound the bank does not know.
    SoundHandle Play(const std::string& name, bool loop, double gain, double pitch);
    bool IsPlaying(SoundHandle h) const { return Find(h) != nullptr; }
    bool IsSoundPlaying(const std::string& name) const;
    void Stop(SoundHandle h);
    void StopSound(const std::string& name);
    void StopAll() { plays_.clear(); }
    // Moves a play's gain to `gain` over `ms` milliseconds (in whole frames).
    void FadeGain(SoundHandle h, double gain, int ms);
    double Gain(SoundHandle h) const;  // 0 for a play that has ended
    std::string NameOf(SoundHandle h) const;  // empty for a play that has ended
    // One game frame: fades step on, plays that have run their length end.
    void Tick();
    // Copied whole for a saved frame; a copy into a ledger kept from frame to
    // frame reuses its room.
    PlayLedger& operator=(const PlayLedger&) = default;

private:
    struct PlayState {
        SoundHandle handle = kNoSound;
        std::string name;
        double framesLeft = 0;
        bool loop = false;
        double gain = 1, fadeTo = 1, fadeStep = 0;
    };
    // In the order of their handles (the order they started): a vector that
    // keeps its room, so that a play costs no heap allocation.
    std::vector<PlayState> plays_;
    const PlayState* Find(SoundHandle h) const;
    PlayState* Find(SoundHandle h) { return const_cast<PlayState*>(std::as_const(*this).Find(h)); }
    SoundHandle next_ = 1;
};
