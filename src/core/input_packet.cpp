/*
 * Turns an InputPacket into bytes and back, and puts a fault into words. Encoding and decoding
 * walk the same layout, a fixed header and then one run of bytes per knight, so a change to one
 * must be made in the other. Decoding checks the counts before it works out a length from them,
 * and the length before it reads a knight's bytes, which keeps its reads inside the buffer. No
 * state is kept between calls.
 */
#include "core/input_packet.h"

namespace {
constexpr uint8_t kMark0 = 'T', kMark1 = 'F';
constexpr uint8_t kKindInput = 1;

// Shifts give the same byte order on every machine: 0x01020304 is written as 04 03 02 01.
void Put32(uint8_t* at, uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = uint8_t(v >> (8 * i));
}
// Each byte is widened to uint32_t before its shift; as a plain int, a byte of 0x80 or more moved
// up by 24 would land in the sign bit.
uint32_t Get32(const uint8_t* at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(at[i]) << (8 * i);
    return v;
}
// Two knights with 16 frames each make 16 + 2 * (1 + 16) = 50 bytes.
size_t LengthOf(int knights, int frames) { return kPacketHeaderBytes + size_t(knights) * (1 + size_t(frames)); }
}  // namespace

const char* PacketFaultText(PacketFault f) {
    // With no default case, a compiler that warns of unhandled enum values can point at a fault
    // added without a text.
    switch (f) {
        case PacketFault::None: return "a good packet";
        case PacketFault::TooShort: return "shorter than a packet's header";
        case PacketFault::TooLong: return "longer than any input packet";
        case PacketFault::NotOurs: return "not a Tiltfeather packet";
        case PacketFault::OtherVersion: return "a packet of another version of the game";
        case PacketFault::UnknownKind: return "a packet of an unknown kind";
        case PacketFault::FlagsSet: return "a packet with unknown flags";
        case PacketFault::WrongSender: return "a packet naming another sender than the peer it came from";
        case PacketFault::KnightCount: return "a packet for no knight or more knights than a match has";
        case PacketFault::FrameCount: return "a packet with no frames or more frames than a packet carries";
        case PacketFault::LengthMismatch: return "a packet whose length does not match its counts";
        case PacketFault::FrameOverflow: return "a packet whose frames run past the last frame number";
        case PacketFault::TooOld: return "a packet whose frames are all older than a rollback reaches";
        case PacketFault::TooFarAhead: return "a packet with frames further ahead than a peer may run";
        case PacketFault::BadPlayer: return "a packet naming a player number that is not one";
        case PacketFault::PlayerTwice: return "a packet naming one knight twice";
        case PacketFault::NotOwned: return "a packet with input for a knight its sender does not fly";
        case PacketFault::UnknownButtons: return "a packet with buttons a knight does not have";
    }
    return "a packet with an unknown fault";
}

size_t EncodeInputPacket(const InputPacket& p, std::array<uint8_t, kMaxInputPacketBytes>& out) {
    // These counts bound the loops below, over the packet's arrays and over `out`, which a packet
    // with the most knights and frames fills exactly.
    if (p.sender < 0 || p.sender >= kMaxPlayers || p.knights < 1 || p.knights > kMaxPlayers || p.frames < 1 ||
        p.frames > kPacketFrames)
        return 0;
    out[0] = kMark0;
    out[1] = kMark1;
    out[2] = kInputPacketVersion;
    out[3] = kKindInput;
    out[4] = uint8_t(p.sender);
    out[5] = uint8_t(p.knights);
    out[6] = uint8_t(p.frames);
    out[7] = 0;
    Put32(&out[8], p.firstFrame);
    Put32(&out[12], p.ackFrame);
    size_t at = kPacketHeaderBytes;
    for (int k = 0; k < p.knights; ++k) {
        const int player = p.player[size_t(k)];
        // A refusal from here on leaves `out` partly written, so only the returned length tells
        // whether it holds a packet.
        if (player < 1 || player > kMaxPlayers) return 0;
        out[at++] = uint8_t(player);
        for (int f = 0; f < p.frames; ++f) {
            const KnightButtons b = p.buttons[size_t(k)][size_t(f)];
            if (b & ~kKnightButtonsMask) return 0;
            out[at++] = b;
        }
    }
    return at;
}

PacketFault DecodeInputPacket(const uint8_t* data, size_t size, const PacketRules& rules, InputPacket& out) {
    // Must come first: the header bytes are read below without another size check.
    if (size < kPacketHeaderBytes) return PacketFault::TooShort;
    if (size > kMaxInputPacketBytes) return PacketFault::TooLong;
    if (data[0] != kMark0 || data[1] != kMark1) return PacketFault::NotOurs;
    if (data[2] != kInputPacketVersion) return PacketFault::OtherVersion;
    if (data[3] != kKindInput) return PacketFault::UnknownKind;
    if (data[7] != 0) return PacketFault::FlagsSet;
    if (int(data[4]) != rules.sender) return PacketFault::WrongSender;
    const int knights = data[5], frames = data[6];
    if (knights < 1 || knights > kMaxPlayers) return PacketFault::KnightCount;
    if (frames < 1 || frames > kPacketFrames) return PacketFault::FrameCount;
    // Exact, so neither missing nor trailing bytes pass, and `at` cannot run past `size` in the
    // loops below.
    if (size != LengthOf(knights, frames)) return PacketFault::LengthMismatch;
    const uint32_t first = Get32(&data[8]);
    // Subtracting avoids the wrap that `first + frames - 1` could make: with 16 frames, the
    // largest first frame accepted is UINT32_MAX - 15.
    if (first > UINT32_MAX - uint32_t(frames - 1)) return PacketFault::FrameOverflow;
    const uint32_t last = first + uint32_t(frames - 1);
    // Only the last frame is held against the window. With a window of 100 to 120, frames 90 to
    // 105 are accepted, so the caller can be handed frames older than `oldestFrame`.
    if (last < rules.oldestFrame) return PacketFault::TooOld;
    if (last > rules.newestFrame) return PacketFault::TooFarAhead;
    // Filled apart from `out`, since a fault can still turn up at the last knight's last byte.
    InputPacket p;
    p.sender = data[4];
    p.firstFrame = first;
    p.ackFrame = Get32(&data[12]);
    p.frames = frames;
    p.knights = knights;
    std::array<bool, kMaxPlayers + 1> seen{};
    size_t at = kPacketHeaderBytes;
    for (int k = 0; k < knights; ++k) {
        const int player = data[at++];
        // The range check has to precede the two lookups, which use the player number as an index.
        if (player < 1 || player > kMaxPlayers) return PacketFault::BadPlayer;
        if (seen[size_t(player)]) return PacketFault::PlayerTwice;
        if (!rules.owned[size_t(player)]) return PacketFault::NotOwned;
        seen[size_t(player)] = true;
        p.player[size_t(k)] = player;
        for (int f = 0; f < frames; ++f) {
            const uint8_t b = data[at++];
            if (b & ~kKnightButtonsMask) return PacketFault::UnknownButtons;
            p.buttons[size_t(k)][size_t(f)] = b;
        }
    }
    out = p;
    return PacketFault::None;
}
