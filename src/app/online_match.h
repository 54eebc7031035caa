#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/frame.h"
#include "core/input.h"
#include "core/input_packet.h"
#include "core/net_link.h"
#include "core/players.h"
#include "core/session_wire.h"

struct Runtime;

// The joust of an online match, run ahead of the other machines' input and
// rolled back when it arrives: each frame this machine's knights' buttons are
// sent (for `inputDelay` frames on), the others' are guessed (their last known
// buttons held), and when a real one differs from the guess the world is put back
// to that frame (core/snapshot.h) and run again up to now. Every knight's
// buttons reach the simulation the same way on every machine: as the bot
// buttons of its player (`Device::Bot` seats), so the world reads nothing of
// this machine's keyboard or pads.
//
// The session (app/online_session.h) makes one once the host's Start is in
// (its constructor builds the match's world from it, app/online_start.h),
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
// Peers are named by their peer numbers (0 the host, 1 .. 3 those that
// joined) everywhere here, the link's included (the session's link numbers
// its peers so). The machines form a star: a joining machine sends to the
// host alone, and the host passes every knight's buttons on to the others.
//
// The knights this machine flies by the built-in bot (`BotFlown`: its local
// players on `Device::Bot`, and on the host the knights of a machine gone)
// are pressed by the run's loop into the local input, before BeforeFrame:
//
//     partnerBots.Step(rt, match.LocalInput(), match.BotFlown());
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
        // The trace line of a frame just run (kept while `traceLines`).
        std::function<std::string(Runtime&, const FrameReport&)> traceLine;
        // The hash of each section of the state that every machine shares,
        // after a frame just run, by section name in the order a difference is
        // named. Without it no checkpoints are sent or compared.
        std::function<std::vector<std::pair<std::string, uint32_t>>(Runtime&, const FrameReport&)> sharedHashes;
        // This machine comes back to a match under way (it left, and its
        // token let it in again): it plays the match through unseen from
        // the host's CatchUp, and flies its knights again from the frame
        // the host's PeerBack names.
        bool rejoining = false;
        // The host's setting (every machine has it from the host): a pause
        // pressed on any machine pauses and resumes the world on every one,
        // at the same frame. Off, a pause goes no further than this machine.
        bool anyMayPause = false;
        // Keep each final frame's events as the world took them (its
        // replay: TakeFinalFrames).
        bool keepFinalFrames = false;
    };
    OnlineMatch(Runtime& rt, NetLink& link, const Config& c);
    ~OnlineMatch();
    OnlineMatch(const OnlineMatch&) = delete;
    OnlineMatch& operator=(const OnlineMatch&) = delete;

    // Where this machine's events of a frame go while the match runs.
    Input& LocalInput();
    // The knights this machine flies by the bot: their seats (by player
    // number, each on Device::Bot), pressed into LocalInput.
    const Players& BotFlown() const;
    // An Input packet from a peer of the link (the session passes the
    // datagrams of the Input channel here); a bad one is dropped and counted.
    void OnInputPacket(int fromPeer, const uint8_t* data, size_t size);
    // A control message that belongs to the match (Checkpoint, PeerLeft,
    // PeerBack, CatchUp, Desync).
    void OnMessage(int fromPeer, const SessionMessage& m);
    // A machine's link went quiet or closed (the host: its knights go to the
    // bot from the next frame it can still change).
    void OnPeerGone(int peer);
    // The host: a machine gone came back with its token (its link is up
    // again under its old peer number). It is sent every final frame's
    // buttons (CatchUp), then the frame from which it flies its knights
    // again (PeerBack); the host's bot flies them until then.
    void OnPeerBack(int peer);

    // Takes the frame's local input, sends it, runs a correction if one came
    // in, and feeds this frame's buttons of every knight to `rt.input`.
    // False when this machine must wait for the others (nothing changed).
    bool BeforeFrame(Runtime& rt);
    void AfterFrame(Runtime& rt, const FrameReport& report);

    // Trace lines of frames every machine's input is in for, oldest first;
    // taking them empties the list.
    std::vector<std::string> TakeConfirmedLines();
    // The match stopped on a desync: one line naming the frame and the first
    // differing section in the words of `--verify` ("frame F differs from
    // peer N, first in SECTION"); empty while it runs. Frames are the
    // match's, counted from its start on every machine.
    const std::string& Stopped() const;

    // A frame every machine's input is in for, as the world ran it the last
    // time: the events it was fed and, at a checkpoint, the shared hashes
    // after it (what a replay of the match needs; kept with keepFinalFrames).
    struct FinalFrame {
        uint32_t frame = 0;
        std::vector<InputEvent> events;
        std::vector<std::pair<std::string, uint32_t>> hashes;  // empty but at checkpoints
    };
    // The final frames since the last call, oldest first.
    std::vector<FinalFrame> TakeFinalFrames();
    const Start& MatchStart() const;

    struct Counts {
        uint32_t frame = 0, confirmed = 0;
        long rolledBack = 0, rollbacks = 0, waits = 0;
        long paced = 0;                   // of the waits, those that kept time with a machine behind
        long droppedPackets = 0;          // refused by the decoder (or from a machine that may send none)
        // The same by fault (PacketFault::None: from a machine that may send none).
        std::array<long, size_t(PacketFault::UnknownButtons) + 1> droppedBy{};
        long checkpoints = 0;             // compared and equal
        long caughtUp = 0;                // frames played through unseen after coming back
    };
    Counts GetCounts() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
