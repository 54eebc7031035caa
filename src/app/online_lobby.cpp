/*
 * Keeps the seats in one vector whose order is the player order. Adding or removing seats ends in
 * Renumber, so `player` stays index + 1, while a seat is looked up by its peer and local number.
 * ToBot and Back only flip a flag and leave the numbering alone.
 */
#include "app/online_lobby.h"

#include <algorithm>

#include "core/globals.h"

bool LobbySeats::Add(int peer, int localPlayers) {
    if (localPlayers < 1 || localPlayers > FreeSeats()) return false;
    for (int local = 1; local <= localPlayers; ++local) {
        WireSeat s;
        s.peer = peer;
        s.local = local;
        seats_.push_back(s);
    }
    Renumber();
    return true;
}

void LobbySeats::Remove(int peer) {
    std::erase_if(seats_, [&](const WireSeat& s) { return s.peer == peer; });
    Renumber();
}

int LobbySeats::SeatsOf(int peer) const {
    return int(std::count_if(seats_.begin(), seats_.end(), [&](const WireSeat& s) { return s.peer == peer; }));
}

bool LobbySeats::AddLocal(int peer) {
    const int have = SeatsOf(peer);
    if (have < 1 || FreeSeats() < 1) return false;
    // Beside the machine's other players, so each machine's knights stay together.
    auto last = std::find_if(seats_.rbegin(), seats_.rend(), [&](const WireSeat& s) { return s.peer == peer; });
    WireSeat s;
    s.peer = peer;
    // Relies on a machine's local numbers running unbroken from 1, which holds because
    // RemoveLocalsFrom takes them off the top.
    s.local = have + 1;
    // The base of a reverse iterator is the place just after its element. With seats of peers 0,
    // 1, adding for peer 0 gives 0, 0, 1, and peer 1's knight moves from player 2 to 3.
    seats_.insert(last.base(), s);
    Renumber();
    return true;
}

bool LobbySeats::RemoveLocalsFrom(int peer, int local) {
    const auto gone = std::erase_if(seats_, [&](const WireSeat& s) { return s.peer == peer && s.local >= std::max(local, 2); });
    Renumber();
    return gone > 0;
}

void LobbySeats::Renumber() {
    for (size_t i = 0; i < seats_.size(); ++i) seats_[i].player = int(i) + 1;
}

// All checks come before the first write, so a refused pick changes nothing. With characters 0 and
// 1 unlocked, picking 2 is Locked until other ready knights hold both 0 and 1.
LobbySeats::PickOutcome LobbySeats::Apply(int peer, const Pick& p, uint16_t unlocked) {
    auto seat = std::find_if(seats_.begin(), seats_.end(),
                             [&](const WireSeat& s) { return s.peer == peer && s.local == p.local; });
    if (seat == seats_.end()) return PickOutcome::NoSeat;
    if (p.skin >= Globals::kRosterSize || p.skin < -1) return PickOutcome::Locked;
    // A character still locked on that machine only once every one it has
    // unlocked is another ready knight's (as a partner at one screen takes one).
    if (p.skin >= 0 && !(unlocked & (1u << p.skin)))
        for (int s = 0; s < Globals::kRosterSize; ++s)
            if ((unlocked & (1u << s)) && !TakenByOther(&*seat, s)) return PickOutcome::Locked;
    // Only a ready knight claims a character; knights not ready may rest on the same one.
    if (p.ready) {
        if (p.skin < 0) return PickOutcome::Locked;
        if (TakenByOther(&*seat, p.skin)) return PickOutcome::Taken;
    }
    seat->skin = p.skin;
    seat->ready = p.ready;
    return PickOutcome::Chosen;
}

// The seat is told apart by address, so `seat` must point into `seats_`, or a ready knight would
// block itself.
bool LobbySeats::TakenByOther(const WireSeat* seat, int skin) const {
    for (const WireSeat& s : seats_)
        if (&s != seat && s.ready && s.skin == skin) return true;
    return false;
}

bool LobbySeats::AllReady() const {
    return !seats_.empty() &&
           std::all_of(seats_.begin(), seats_.end(), [](const WireSeat& s) { return s.ready && s.skin >= 0; });
}

void LobbySeats::ToBot(int peer) {
    for (WireSeat& s : seats_)
        if (s.peer == peer) s.bot = true;
}

void LobbySeats::Back(int peer) {
    for (WireSeat& s : seats_)
        if (s.peer == peer) s.bot = false;
}
