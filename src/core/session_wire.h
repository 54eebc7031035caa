#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/players.h"

// The messages of an online session's reliable channel (NetChannel::Control):
// joining, the shared select screen, the start, leaving and coming back, and
// the checkpoints that catch a desync. The input of each frame travels apart,
// unreliably (core/input_packet.h). Bytes, little-endian:
//
//   0  'T' 'S'   the session's mark
//   2  version   kSessionWireVersion (a Hello of another version is answered
//                with Refuse{OtherVersion} and nothing else is read)
//   3  kind      SessionKind
//   4  the message's fields, in the order of its struct below: integers as
//      their own width (an `int`, whose range is small, as one byte, signed
//      where it may be negative; a bool as 0 or 1), a string as a uint8
//      length and that many bytes (printable ASCII, within the field's
//      limit), a list as a uint8 count and its items. A Hello's version is
//      the header's. CatchUp's buttons: a uint16 count of frames (0 ..
//      kMaxCatchUpFrames), then the frames × knights buttons a byte each
//      (the input packet's bits, core/input_packet.h).
//
// A whole message is at most kMaxNetPacketBytes. Decoding is strict: a field
// out of range, a string too long or not printable, a count beyond its
// limit, bytes left over or missing: refused with its fault, nothing read.
constexpr uint8_t kSessionWireVersion = 2;  // 2: a CatchUp frame has a byte per knight (the pause), a Pick may give its seat back
constexpr size_t kMaxNameBytes = 24;
constexpr size_t kMaxPasswordBytes = 32;
constexpr size_t kMaxReasonBytes = 120;
constexpr size_t kMaxSetBytes = 40;    // a "name" or a "value" of an option
constexpr size_t kMaxSets = 16;
constexpr size_t kMaxSections = 24;
constexpr size_t kMaxSectionNameBytes = 16;
constexpr int kMaxCatchUpFrames = 256;  // frames of every knight's buttons in one CatchUp

enum class SessionKind : uint8_t {
    Hello = 1, Welcome, Refuse, Lobby, Pick, Start, Checkpoint, PeerLeft, PeerBack, CatchUp, Desync, Bye,
};

// A machine asks to join (or to come back, with the token it was given).
struct Hello {
    uint8_t version = kSessionWireVersion;
    uint64_t token = 0;          // 0: a new machine
    std::string name;            // the player's name, for the select screen
    std::string password;        // empty: none given
    int localPlayers = 1;        // 1 .. kMaxPlayers
    uint16_t unlocked = 1;       // the characters unlocked on that machine, a bit each
    bool operator==(const Hello&) const = default;
};
struct Welcome {
    int peer = 1;                // its peer number, 1 .. kMaxPlayers - 1
    uint64_t token = 0;          // to come back with
    bool anyMayPause = false;
    int inputDelay = 2;          // frames, 0 .. 8
    bool operator==(const Welcome&) const = default;
};
enum class RefuseReason : uint8_t { OtherVersion = 1, Full, WrongPassword, TooSoon, InMatch, BadHello };
struct Refuse {
    RefuseReason reason = RefuseReason::Full;
    uint8_t hostVersion = kSessionWireVersion;
    std::string text;            // one line for the player
    bool operator==(const Refuse&) const = default;
};
struct WireSeat {
    int player = 1, peer = 0, local = 1;  // 1..4, 0..3, 1..4
    int skin = -1;                        // -1 .. 15
    bool ready = false, bot = false;
    bool operator==(const WireSeat&) const = default;
};
// The host's select screen, sent to every machine whenever it changes.
struct Lobby {
    std::vector<WireSeat> seats;                         // at most kMaxPlayers
    std::vector<std::pair<int, std::string>> names;      // peer and name, at most kMaxPlayers
    bool operator==(const Lobby&) const = default;
};
// A machine's player chooses (or takes back) a character. A Pick for the
// local player after the machine's last asks the host for one more seat
// (a player who joined there); the host refuses it when the match is full,
// and the Lobby it sends then has no free seat. `leave`: the machine's last
// local player gives its seat back (only before the joust; never player 1).
struct Pick {
    int local = 1;
    int skin = -1;
    bool ready = false;
    bool leave = false;
    bool operator==(const Pick&) const = default;
};
// The joust begins: the host's seed and options define the match.
struct Start {
    uint64_t seed = 1;
    int inputDelay = 2;
    std::vector<WireSeat> seats;
    std::vector<std::pair<std::string, std::string>> sets;  // the host's options, as --set takes them
    bool operator==(const Start&) const = default;
};
// The hashes of the shared sections after a confirmed frame.
struct Checkpoint {
    uint32_t frame = 0;
    std::vector<std::pair<std::string, uint32_t>> hashes;  // section and hash, at most kMaxSections
    bool operator==(const Checkpoint&) const = default;
};
// A machine stopped answering: from `frame` on its knights are the host's bot's.
struct PeerLeft {
    int peer = 1;
    uint32_t frame = 0;
    bool operator==(const PeerLeft&) const = default;
};
// It came back with its token: from `frame` on it flies its knights again.
struct PeerBack {
    int peer = 1;
    uint32_t frame = 0;
    bool operator==(const PeerBack&) const = default;
};
// Every knight's buttons of confirmed frames, for a machine that came back
// (it plays the match through to catch up).
struct CatchUp {
    uint32_t firstFrame = 0;
    int knights = 1;                       // 1 .. kMaxPlayers
    std::vector<uint8_t> buttons;          // frames × knights, frame by frame; each 4 bits
    bool operator==(const CatchUp&) const = default;
};
struct Desync {
    uint32_t frame = 0;
    std::string section;
    bool operator==(const Desync&) const = default;
};
struct Bye {
    std::string reason;
    bool operator==(const Bye&) const = default;
};

using SessionMessage =
    std::variant<Hello, Welcome, Refuse, Lobby, Pick, Start, Checkpoint, PeerLeft, PeerBack, CatchUp, Desync, Bye>;

enum class WireFault {
    None, TooShort, TooLong, NotOurs, OtherVersion, UnknownKind, BadField, BadString, BadCount, LeftOver,
};
const char* WireFaultText(WireFault f);

// The message's bytes (appended to `out` after clearing it); false when the
// message itself breaks the format (a field beyond its range or limit).
bool EncodeSessionMessage(const SessionMessage& m, std::vector<uint8_t>& out);
// Reads one message; on a fault `out` is left as it was. A Hello of another
// version gives OtherVersion with `out` holding a Hello whose version is the
// one it claims (so the host can refuse it by name).
WireFault DecodeSessionMessage(const uint8_t* data, size_t size, SessionMessage& out);
