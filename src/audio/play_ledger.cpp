#include "audio/play_ledger.h"

#include <cmath>

#include "audio/sound_bank.h"

namespace {
constexpr double kFramesPerSecond = 60;
}

SoundHandle PlayLedger::Play(const std::string& name, bool loop, double gain, double pitch) {
    const SoundDef* d = Sounds().Find(name);
    if (!d) return kNoSound;
    PlayState p;
    p.name = name;
    p.loop = loop;
    p.gain = p.fadeTo = gain;
    p.framesLeft = std::ceil(d->duration * kFramesPerSecond / (pitch > 0 ? pitch : 1));
    SoundHandle h = next_++;
    plays_[h] = p;
    return h;
}

bool PlayLedger::IsSoundPlaying(const std::string& name) const {
    for (auto& [h, p] : plays_)
        if (p.name == name) return true;
    return false;
}

void PlayLedger::StopSound(const std::string& name) {
    for (auto it = plays_.begin(); it != plays_.end();)
        it = it->second.name == name ? plays_.erase(it) : std::next(it);
}

void PlayLedger::FadeGain(SoundHandle h, double gain, int ms) {
    auto it = plays_.find(h);
    if (it == plays_.end()) return;
    double frames = ms * kFramesPerSecond / 1000.0;
    it->second.fadeTo = gain;
    if (frames <= 0) {
        it->second.gain = gain;
        it->second.fadeStep = 0;
    } else {
        it->second.fadeStep = (gain - it->second.gain) / frames;
    }
}

double PlayLedger::Gain(SoundHandle h) const {
    auto it = plays_.find(h);
    return it == plays_.end() ? 0 : it->second.gain;
}

std::string PlayLedger::NameOf(SoundHandle h) const {
    auto it = plays_.find(h);
    return it == plays_.end() ? std::string() : it->second.name;
}

void PlayLedger::Tick() {
    for (auto it = plays_.begin(); it != plays_.end();) {
        PlayState& p = it->second;
        if (p.fadeStep != 0) {
            p.gain += p.fadeStep;
            if ((p.fadeStep > 0 && p.gain >= p.fadeTo) || (p.fadeStep < 0 && p.gain <= p.fadeTo)) {
                p.gain = p.fadeTo;
                p.fadeStep = 0;
            }
        }
        if (!p.loop) p.framesLeft -= 1;
        it = (!p.loop && p.framesLeft <= 0) ? plays_.erase(it) : std::next(it);
    }
}
