#pragma once
#include <map>
#include <string>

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
    bool IsPlaying(SoundHandle h) const { return plays_.count(h) > 0; }
    bool IsSoundPlaying(const std::string& name) const;
    void Stop(SoundHandle h) { plays_.erase(h); }
    void StopSound(const std::string& name);
    void StopAll() { plays_.clear(); }
    // Moves a play's gain to `gain` over `ms` milliseconds (in whole frames).
    void FadeGain(SoundHandle h, double gain, int ms);
    double Gain(SoundHandle h) const;  // 0 for a play that has ended
    std::string NameOf(SoundHandle h) const;  // empty for a play that has ended
    // One game frame: fades step on, plays that have run their length end.
    void Tick();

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
