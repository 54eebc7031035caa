#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/frame.h"
#include "core/input.h"
#include "core/net_link.h"
#include "core/players.h"
#include "core/session_wire.h"

struct Runtime;

// The joust of an online match, run ahead of the other machines' input and
// rolled back when it arrives: each frame this machine's knights' buttons are
// sent (for `inputDelay` frames on), the others' are guessed (their last known
// buttons), and when a real one differs from the guess the world is put back
// to that frame (core/snapshot.h) and run again up to now. Every knight's
// buttons reach the simulation the same way on every machine: as the bot
// buttons of its player (`Device::Bot` seats), so the world reads nothing of
// this machine's keyboard or pads.
//
// The session (app/online_session.h) makes one once the host's Start is in,
// and drives it from the run's loop:
//
//     Input& in = match.LocalInput();     // this frame's keys and pads go here
//     ... the platform or the script feeds `in` ...
//     if (match.BeforeFrame(rt)) {        // false: wait, too far ahead of the others
//         RunFrame(rt, report);
//         match.AfterFrame(rt, report);
//     }
//
// The link is the session's: the match reads the Input channel and the
// Checkpoint, PeerLeft, PeerBack and CatchUp messages the session hands it.
class OnlineMatch {
public:
    struct Config {
        int self = 0;                      // this machine's peer number (0: the host)
        Start start;                       // the seats (player, peer, local, skin), seed, options
        int inputDelay = 2;                // frames, 0 .. 8
        int rollbackWindow = 8;            // frames a correction can reach back; no more ahead than this
        bool traceLines = false;           // keep each confirmed frame's trace line (--trace)
        // This machine's local players' devices, by local player (1..): the
        // keyboard slot or pad each one's knight listens to here, or Bot
        // (flown by the built-in pilot here, --bot / --bot-partners).
        std::array<Device, kMaxPlayers> localDevices{Device::Keyboard1, Device::Keyboard2, Device::Keyboard3,
                                                     Device::Keyboard4};
    };
    OnlineMatch(Runtime& rt, NetLink& link, const Config& c);
    ~OnlineMatch();
    OnlineMatch(const OnlineMatch&) = delete;
    OnlineMatch& operator=(const OnlineMatch&) = delete;

    // Where this machine's events of a frame go while the match runs.
    Input& LocalInput();
    // An Input packet from a peer of the link (the session passes the
    // datagrams of the Input channel here); a bad one is dropped and counted.
    void OnInputPacket(int fromPeer, const uint8_t* data, size_t size);
    // A control message that belongs to the match (Checkpoint, PeerLeft,
    // PeerBack, CatchUp, Desync).
    void OnMessage(int fromPeer, const SessionMessage& m);
    // A machine's link went quiet or closed (the host: its knights go to the
    // bot from the next frame it can still change).
    void OnPeerGone(int peer);

    // Takes the frame's local input, sends it, runs a correction if one came
    // in, and feeds this frame's buttons of every knight to `rt.input`.
    // False when this machine must wait for the others (nothing changed).
    bool BeforeFrame(Runtime& rt);
    void AfterFrame(Runtime& rt, const FrameReport& report);

    // Trace lines of frames every machine's input is in for, oldest first;
    // taking them empties the list.
    std::vector<std::string> TakeConfirmedLines();
    // The match stopped on a desync: one line naming the frame and the first
    // differing section ("desync at frame F: section S differs" in the words
    // of `--verify`); empty while it runs.
    const std::string& Stopped() const;

    struct Counts {
        uint32_t frame = 0, confirmed = 0;
        long rolledBack = 0, rollbacks = 0, waits = 0;
        long droppedPackets = 0;          // refused by the decoder, by fault
        long checkpoints = 0;             // compared and equal
    };
    Counts GetCounts() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
