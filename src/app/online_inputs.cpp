#include "app/online_inputs.h"

#include <algorithm>

void KnightInputs::Reset(const std::array<bool, kMaxPlayers + 1>& seated) {
    for (int p = 1; p <= kMaxPlayers; ++p) {
        Knight& k = knights_[size_t(p - 1)];
        k.seated = seated[size_t(p)];
        k.frames.clear();
    }
}

uint32_t KnightInputs::KnownUntil(int player) const {
    return Seated(player) ? uint32_t(knights_[size_t(player - 1)].frames.size()) : UINT32_MAX;
}

uint32_t KnightInputs::AllKnownUntil() const {
    uint32_t n = UINT32_MAX;
    for (int p = 1; p <= kMaxPlayers; ++p) n = std::min(n, KnownUntil(p));
    return n;
}

bool KnightInputs::Set(int player, uint32_t frame, KnightButtons b) {
    if (!Seated(player)) return false;
    std::vector<KnightButtons>& f = knights_[size_t(player - 1)].frames;
    if (frame != f.size()) return false;
    f.push_back(KnightButtons(b & kKnightButtonsMask));
    return true;
}

KnightButtons KnightInputs::At(int player, uint32_t frame) const {
    if (!Seated(player)) return 0;
    const std::vector<KnightButtons>& f = knights_[size_t(player - 1)].frames;
    if (frame < f.size()) return f[frame];
    // Held buttons go on being held; a flap or a pause is a press, not a
    // state: one guessed again every frame would flap the knight (or pause
    // and resume the world) every frame.
    return f.empty() ? 0 : KnightButtons(f.back() & ~(ButtonBit(Action::Flap) | ButtonBit(Action::Pause)));
}

bool KnightInputs::Copy(int player, uint32_t first, int count, KnightButtons* out) const {
    if (!Seated(player) || count < 0 || uint64_t(first) + uint64_t(count) > KnownUntil(player)) return false;
    const std::vector<KnightButtons>& f = knights_[size_t(player - 1)].frames;
    std::copy_n(f.begin() + long(first), count, out);
    return true;
}
