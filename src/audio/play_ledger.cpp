/*
 * Counts the life of each play in game frames, with no sound device behind it. Play takes the
 * length from the sound bank and appends an entry under a rising handle; Tick then moves fades on
 * and drops plays whose frames have run out. The lookups by handle lean on the list staying
 * sorted, so new entries go at the end and erasing must keep the order.
 */
#include "audio/play_ledger.h"

#include <algorithm>
#include <cmath>

#include "audio/sound_bank.h"

namespace {
constexpr double kFramesPerSecond = 60;
}

SoundHandle PlayLedger::Play(const std::string& name, bool loop, double gain, double pitch) {
    const SoundDef* d = Sounds().Find(name);
    if (!d) return kNoSound;
    PlayState& p = plays_.emplace_back();
    p.handle = next_++;
    p.name = name;
    p.loop = loop;
    p.gain = p.fadeTo = gain;
    // A higher pitch shortens the play, rounded up to a whole frame: 0.25 s is 15 frames at pitch
    // 1 and 8 (from 7.5) at pitch 2.
    p.framesLeft = std::ceil(d->duration * kFramesPerSecond / (pitch > 0 ? pitch : 1));
    return p.handle;
}

const PlayLedger::PlayState* PlayLedger::Find(SoundHandle h) const {
    auto it = std::lower_bound(plays_.begin(), plays_.end(), h,
                               [](const PlayState& p, SoundHandle k) { return p.handle < k; });
    return it != plays_.end() && it->handle == h ? &*it : nullptr;
}

bool PlayLedger::IsSoundPlaying(const std::string& name) const {
    for (auto& p : plays_)
        if (p.name == name) return true;
    return false;
}

void PlayLedger::Stop(SoundHandle h) {
    if (PlayState* p = Find(h)) plays_.erase(plays_.begin() + (p - plays_.data()));
}

void PlayLedger::StopSound(const std::string& name) {
    std::erase_if(plays_, [&](const PlayState& p) { return p.name == name; });
}

void PlayLedger::FadeGain(SoundHandle h, double gain, int ms) {
    PlayState* p = Find(h);
    if (!p) return;
    double frames = ms * kFramesPerSecond / 1000.0;
    p->fadeTo = gain;
    if (frames <= 0) {
        p->gain = gain;
        p->fadeStep = 0;
    } else {
        // From gain 1 to 0 over 500 ms is 30 frames, a step of -1/30.
        p->fadeStep = (gain - p->gain) / frames;
    }
}

double PlayLedger::Gain(SoundHandle h) const {
    const PlayState* p = Find(h);
    return p ? p->gain : 0;
}

std::string PlayLedger::NameOf(SoundHandle h) const {
    const PlayState* p = Find(h);
    return p ? p->name : std::string();
}

void PlayLedger::Tick() {
    for (PlayState& p : plays_) {
        if (p.fadeStep != 0) {
            p.gain += p.fadeStep;
            // Rounding can carry the gain past its goal, so it is pinned there.
            if ((p.fadeStep > 0 && p.gain >= p.fadeTo) || (p.fadeStep < 0 && p.gain <= p.fadeTo)) {
                p.gain = p.fadeTo;
                p.fadeStep = 0;
            }
        }
        if (!p.loop) p.framesLeft -= 1;
    }
    std::erase_if(plays_, [](const PlayState& p) { return !p.loop && p.framesLeft <= 0; });
}
