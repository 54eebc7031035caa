#pragma once
#include <cstdint>
#include <vector>

#include "core/session_wire.h"

// The host's shared select screen: a seat for each knight, the host's local
// players first and then each machine's in the order they joined, numbered
// as the match's players; each seat's character as its machine picked it.
class LobbySeats {
public:
    enum class PickOutcome { Taken, Locked, NoSeat, Chosen };

    const std::vector<WireSeat>& Seats() const { return seats_; }
    int FreeSeats() const { return kMaxPlayers - int(seats_.size()); }
    // A machine's local players take the next seats; false when they do not fit.
    bool Add(int peer, int localPlayers);
    // A machine's seats go (in the lobby); the players after them move up.
    void Remove(int peer);
    // One more local player of a machine (joined on its select screen) takes
    // the seat after that machine's last; false when the match is full.
    bool AddLocal(int peer);
    // The machine's local players from `local` on give their seats back
    // (never its first); the players after them move up.
    bool RemoveLocalsFrom(int peer, int local);
    int SeatsOf(int peer) const;
    // A machine's local player chooses: a character only if it is unlocked on
    // that machine (`unlocked`, a bit each), or any once all of those are
    // other ready knights'; ready only with a character no other ready knight
    // has. A refused pick leaves the seat as it was.
    PickOutcome Apply(int peer, const Pick& p, uint16_t unlocked);
    // Every seat has its character and is ready.
    bool AllReady() const;
    // The seats of a machine fly by the bot from now on (it left mid-match),
    // or by that machine again (it came back).
    void ToBot(int peer);
    void Back(int peer);

private:
    void Renumber();
    bool TakenByOther(const WireSeat* seat, int skin) const;
    std::vector<WireSeat> seats_;
};

// The characters unlocked in `skinunlocked`, a bit each (as Hello carries them).
template <class Flags>
uint16_t UnlockedBits(const Flags& skinunlocked) {
    uint16_t bits = 0;
    for (size_t i = 0; i < skinunlocked.size() && i < 16; ++i)
        if (skinunlocked[i] > 0.5) bits = uint16_t(bits | (1u << i));
    return bits;
}
