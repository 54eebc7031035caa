#pragma once
#include <deque>
#include <optional>
#include <string>

#include "core/session_wire.h"

// The host's door: whether a machine that says Hello may come in. It holds
// the join rate (every Hello counts, a refused one too, so that guessing a
// password or filling the host with requests is slow) and what the host
// asks: its password, its free seats, no new machine once the joust runs.
struct DoorRules {
    std::string password;   // empty: none asked
    int freeSeats = 0;      // knights still free
    int freeMachines = 0;   // machines that may still join
    bool inMatch = false;
};

// Hellos a host takes within the window; the next waits (a game asks again
// after the window: three machines joining at once all get in).
constexpr int kHellosPerWindow = 3;
constexpr long kHelloWindowPolls = 60;  // a second of the session's polls

class JoinRate {
public:
    // A Hello at poll `tick` (ticks never go back); false: too soon after the others.
    bool Allow(long tick);

private:
    std::deque<long> recent_;
};

// The refusal of a Hello (`fault`: what the decoder said of it; OtherVersion
// with the version it claims), or none: it may join.
std::optional<Refuse> CheckHello(const Hello& h, WireFault fault, const DoorRules& rules, bool rateAllows);

// The line a joining machine shows for a refusal (with both versions named
// for OtherVersion: the host's from the refusal, this one's).
std::string RefusedLine(const Refuse& r);
// The host's own line for a machine it refused.
std::string HostRefusedLine(const Refuse& r, const Hello& h, const std::string& address);
