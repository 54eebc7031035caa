#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/action.h"
#include "core/players.h"

// The packet a peer of an online match sends every frame: the buttons of each
// knight it flies for its last several frames, so that a lost packet costs
// nothing (the next one carries those frames again). Bytes, little-endian:
//
//   0  'T' 'F'           the game's mark
//   2  version           kInputPacketVersion
//   3  kind              1: input
//   4  sender            the peer's number, 0 .. kMaxPlayers - 1
//   5  knights           how many knights' buttons follow, 1 .. kMaxPlayers
//   6  frames            frames per knight, 1 .. kPacketFrames
//   7  0                 (room for flags; must be 0)
//   8  first frame       uint32: the frame of each knight's first buttons
//   12 ack frame         uint32: the newest frame of the others' input the sender has
//   16 per knight: its player number (1 .. kMaxPlayers), then one byte of
//      buttons per frame, oldest first (bit 0 left, 1 right, 2 flap, 3 ability,
//      4 pause: the pause key pressed by that knight's player, which the match
//      carries only where the host lets a pause stop everyone)
//
// Decoding is strict: anything else is refused with its fault, never read.
constexpr uint8_t kInputPacketVersion = 2;
constexpr int kPacketFrames = 16;  // frames of input a packet carries at most
constexpr size_t kPacketHeaderBytes = 16;
constexpr size_t kMaxInputPacketBytes = kPacketHeaderBytes + size_t(kMaxPlayers) * (1 + size_t(kPacketFrames));

// A knight's four buttons of one frame and its player's pause, a bit each.
using KnightButtons = uint8_t;
constexpr KnightButtons kKnightButtonsMask = 0x1f;
constexpr KnightButtons ButtonBit(Action a) {
    return a == Action::Left      ? 1
           : a == Action::Right   ? 2
           : a == Action::Flap    ? 4
           : a == Action::Ability ? 8
           : a == Action::Pause   ? 16
                                  : 0;
}

struct InputPacket {
    int sender = 0;
    uint32_t firstFrame = 0;
    uint32_t ackFrame = 0;
    int frames = 1;
    int knights = 1;
    std::array<int, kMaxPlayers> player{};  // the knights' player numbers, in the packet's order
    std::array<std::array<KnightButtons, kPacketFrames>, kMaxPlayers> buttons{};
};

// What the receiver accepts: the sender's knights, and the frames it can
// still use (from the oldest frame a rollback can reach to the newest a
// peer may run ahead to).
struct PacketRules {
    int sender = 0;                // the peer the packet comes from
    std::array<bool, kMaxPlayers + 1> owned{};  // by player number: the sender flies that knight
    uint32_t oldestFrame = 0, newestFrame = 0;

    // The window around the receiver's frame `now`: `behind` frames back
    // (what a rollback reaches), `ahead` frames on (what a peer may run
    // ahead by), kept within the frame numbers.
    void Around(uint32_t now, uint32_t behind, uint32_t ahead) {
        oldestFrame = now >= behind ? now - behind : 0;
        newestFrame = now <= UINT32_MAX - ahead ? now + ahead : UINT32_MAX;
    }
};

enum class PacketFault {
    None,
    TooShort,
    TooLong,
    NotOurs,
    OtherVersion,
    UnknownKind,
    FlagsSet,
    WrongSender,
    KnightCount,
    FrameCount,
    LengthMismatch,
    FrameOverflow,
    TooOld,
    TooFarAhead,
    BadPlayer,
    PlayerTwice,
    NotOwned,
    UnknownButtons,
};
// One line naming the fault, for the count of dropped packets and the log.
const char* PacketFaultText(PacketFault f);

// Writes the packet into `out`; its length in bytes, 0 when the packet
// itself breaks the format (a count out of range, a player number, buttons
// beyond the five bits).
size_t EncodeInputPacket(const InputPacket& p, std::array<uint8_t, kMaxInputPacketBytes>& out);
// Reads a packet as `rules` accept it. On a fault `out` is left as it was.
PacketFault DecodeInputPacket(const uint8_t* data, size_t size, const PacketRules& rules, InputPacket& out);
