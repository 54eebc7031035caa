#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "core/input_packet.h"
#include "core/players.h"

// Every knight's buttons of an online match, frame by frame from its start:
// the frames known (from the machine that flies it, or this machine's own
// knights) and, for the frames not in yet, the guess: its last known buttons
// held (a flap is pressed anew or not at all).
// A knight's known frames run unbroken from the start (every packet repeats
// the frames from the first its receiver lacks), and a frame once known never
// changes: a second, different word for it is not listened to.
class KnightInputs {
public:
    // The seated knights by player number, none of their frames known.
    void Reset(const std::array<bool, kMaxPlayers + 1>& seated);
    bool Seated(int player) const {
        return player >= 1 && player <= kMaxPlayers && knights_[size_t(player - 1)].seated;
    }
    // The first frame of the knight's buttons not known yet.
    uint32_t KnownUntil(int player) const;
    // The same for every seated knight: the first frame some knight's buttons are missing for.
    uint32_t AllKnownUntil() const;
    // Takes the buttons of a frame: true when they are new (the frame just
    // after the last known); false for a frame known already or beyond a gap.
    bool Set(int player, uint32_t frame, KnightButtons b);
    // The known buttons, else the guess.
    KnightButtons At(int player, uint32_t frame) const;
    // Known frames from `first`, `count` of them, into `out` (false when not all are known).
    bool Copy(int player, uint32_t first, int count, KnightButtons* out) const;

private:
    struct Knight {
        bool seated = false;
        std::vector<KnightButtons> frames;
    };
    std::array<Knight, kMaxPlayers> knights_{};
};
