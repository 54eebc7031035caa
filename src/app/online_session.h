#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/online_match.h"
#include "core/frame.h"
#include "core/input.h"
#include "core/net_link.h"
#include "core/players.h"

struct Runtime;

// An online session from this machine's side: hosting or joining (asked by
// the command line or by the title's PLAY ONLINE through `rt.online.ask`),
// the handshake (version, password, free seats, a join rate limit), the
// shared select screen, the start, the joust (OnlineMatch), a machine that
// goes quiet, and leaving. It keeps `rt.online` up to date for the screens
// and the trace. The run's loop drives it:
//
//     session.Poll(rt);                   // the network and the screens' asks
//     Input& in = session.InputFor(rt);   // rt.input, or the match's local input
//     ... feed this frame's events to `in` ...
//     if (session.BeforeFrame(rt)) {      // false: the match waits for the others
//         RunFrame(rt, report);
//         session.AfterFrame(rt, report);
//     }
class OnlineSession {
public:
    struct Config {
        std::string name;                  // this machine's player name
        std::string password;              // hosting: asked of those who join; joining: given
        bool anyMayPause = false;          // hosting: a pause stops every machine
        int inputDelay = 2;
        bool traceLines = false;           // keep confirmed frames' trace lines
        bool keepFinalFrames = false;      // keep the match's final frames for its replay (OnlineMatch's)
        bool botStarts = false;            // the host starts once every seat is ready (--bot)
        int startMachines = 2;             // ... and this many machines are in, the host's included
        // This machine's players and what each one's knight listens to here.
        int localPlayers = 1;
        std::array<Device, kMaxPlayers> localDevices{Device::Keyboard1, Device::Keyboard2, Device::Keyboard3,
                                                     Device::Keyboard4};
        // The match's trace line of a frame and the shared sections' hashes (the
        // checkpoints), which the run gives (OnlineMatch::Config has them).
        decltype(OnlineMatch::Config::traceLine) traceLine;
        decltype(OnlineMatch::Config::sharedHashes) sharedHashes;
        // Hosting: the match's seed and options (`--seed`, `--set`); joining: unused.
        uint64_t seed = 1;
        std::vector<std::pair<std::string, std::string>> sets;
    };
    OnlineSession(NetFactory& net, const Config& c);
    ~OnlineSession();
    OnlineSession(const OnlineSession&) = delete;
    OnlineSession& operator=(const OnlineSession&) = delete;

    void Poll(Runtime& rt);
    Input& InputFor(Runtime& rt);
    bool BeforeFrame(Runtime& rt);
    void AfterFrame(Runtime& rt, const FrameReport& report);
    // Confirmed trace lines (while a match runs), oldest first.
    std::vector<std::string> TakeConfirmedLines();
    // The joust, while one runs (null before the start and after the end).
    OnlineMatch* Match();
    // The line of a match stopped by a desync (empty otherwise).
    const std::string& StoppedBy() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
