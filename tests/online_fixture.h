#pragma once
// rt.online as the session would fill it, for the online screens' tests: a
// lobby of three machines, a match under way, an ended session.
#include "core/online_state.h"
#include "core/runtime.h"

namespace online_fixture {
// Three machines with a seat each; this one is `self` (its seat not yet chosen).
inline void Lobby(Runtime& rt, OnlineRole role, int self = 0) {
    OnlineState& o = rt.online;
    o.role = role;
    o.phase = OnlinePhase::Lobby;
    o.self = self;
    o.address = role == OnlineRole::Host ? "27960" : "192.168.1.7:27960";
    o.peers = {{0, "HOSTBOX", true, false, 0}, {1, "LAPTOP", true, false, 42}, {2, "DEN PC", true, false, 61}};
    o.seatCount = 3;
    for (int i = 0; i < 3; ++i) o.seats[size_t(i)] = OnlineSeat{i + 1, i, 1, -1, false, false};
    // The others chose: the second the roster's second character, ready.
    for (int i = 0; i < 3; ++i) {
        if (i == self) continue;
        o.seats[size_t(i)].skin = i == 1 ? 1 : 2;
        o.seats[size_t(i)].ready = true;
    }
    // Three characters unlocked here.
    for (int i = 0; i < 3; ++i) rt.g.skinunlocked[size_t(i)] = 1;
}

// The joust runs; the third machine stopped answering.
inline void Playing(Runtime& rt) {
    Lobby(rt, OnlineRole::Host);
    rt.online.phase = OnlinePhase::Playing;
    rt.online.peers[2].leaving = true;
    rt.online.seats[2].bot = true;
}

inline void Ended(Runtime& rt, const std::string& why) {
    Lobby(rt, OnlineRole::Join, 1);
    rt.online.phase = OnlinePhase::Ended;
    rt.online.status = why;
}
}  // namespace online_fixture
