// The online match's input packet: what it carries comes back exactly, and
// anything malformed, oversized, out of the window or for another's knight
// is refused with its fault.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/input_packet.h"

namespace {
// Peer 1 flies players 2 and 3; the receiver is at frame 1000 and takes frames 990 to 1100.
PacketRules Rules() {
    PacketRules r;
    r.sender = 1;
    r.owned[2] = r.owned[3] = true;
    r.Around(1000, 10, 100);
    EXPECT_EQ(r.oldestFrame, 990u);
    EXPECT_EQ(r.newestFrame, 1100u);
    return r;
}

InputPacket TwoKnights() {
    InputPacket p;
    p.sender = 1;
    p.firstFrame = 995;
    p.ackFrame = 993;
    p.frames = 8;
    p.knights = 2;
    p.player = {3, 2, 0, 0};
    for (int f = 0; f < p.frames; ++f) {
        p.buttons[0][size_t(f)] = KnightButtons((f * 5) % 32);  // every bit, the pause's too
        p.buttons[1][size_t(f)] = (f % 2 ? ButtonBit(Action::Flap) : 0) | ButtonBit(Action::Right);
    }
    return p;
}

std::vector<uint8_t> Bytes(const InputPacket& p) {
    std::array<uint8_t, kMaxInputPacketBytes> out{};
    const size_t n = EncodeInputPacket(p, out);
    return {out.begin(), out.begin() + long(n)};
}
}  // namespace

TEST(InputPacket, WhatIsSentIsWhatIsRead) {
    for (int frames : {1, 8, kPacketFrames}) {
        InputPacket p = TwoKnights();
        p.frames = frames;
        p.firstFrame = 1100 - uint32_t(frames - 1);
        const std::vector<uint8_t> b = Bytes(p);
        ASSERT_EQ(b.size(), kPacketHeaderBytes + 2 * (1 + size_t(frames)));
        InputPacket q;
        ASSERT_EQ(DecodeInputPacket(b.data(), b.size(), Rules(), q), PacketFault::None) << frames;
        EXPECT_EQ(q.sender, 1);
        EXPECT_EQ(q.firstFrame, p.firstFrame);
        EXPECT_EQ(q.ackFrame, 993u);
        EXPECT_EQ(q.frames, frames);
        EXPECT_EQ(q.knights, 2);
        EXPECT_EQ(q.player[0], 3);
        EXPECT_EQ(q.player[1], 2);
        for (int k = 0; k < 2; ++k)
            for (int f = 0; f < frames; ++f) EXPECT_EQ(q.buttons[size_t(k)][size_t(f)], p.buttons[size_t(k)][size_t(f)]);
    }
    // Every knight of a match, and the frame numbers' top end.
    InputPacket p = TwoKnights();
    p.knights = kMaxPlayers;
    p.player = {1, 2, 3, 4};
    p.firstFrame = UINT32_MAX - 7;
    PacketRules r = Rules();
    r.owned = {false, true, true, true, true};
    r.Around(UINT32_MAX - 3, 10, 100);  // the window kept within the frame numbers
    EXPECT_EQ(r.newestFrame, UINT32_MAX);
    r.Around(5, 10, 100);
    EXPECT_EQ(r.oldestFrame, 0u);
    r.newestFrame = UINT32_MAX;
    const std::vector<uint8_t> b = Bytes(p);
    ASSERT_EQ(b.size(), kMaxInputPacketBytes - size_t(kMaxPlayers) * size_t(kPacketFrames - 8));
    InputPacket q;
    EXPECT_EQ(DecodeInputPacket(b.data(), b.size(), r, q), PacketFault::None);
}

TEST(InputPacket, EachButtonHasItsOwnBit) {
    // The bits are the format: a machine of this version reads them as another sends them.
    const std::pair<Action, KnightButtons> table[] = {
        {Action::Left, 0x01}, {Action::Right, 0x02}, {Action::Flap, 0x04}, {Action::Ability, 0x08}, {Action::Pause, 0x10},
        {Action::Info, 0}, {Action::MenuActivate, 0},  // not carried
    };
    for (auto [a, bit] : table) EXPECT_EQ(ButtonBit(a), bit) << int(a);
    EXPECT_EQ(kKnightButtonsMask, 0x1f);
    // A pause alone, and with every button, comes back; a bit beyond them is not sent.
    for (KnightButtons b : {KnightButtons(0x10), KnightButtons(0x1f), KnightButtons(0x20), KnightButtons(0x80)}) {
        InputPacket p = TwoKnights();
        p.buttons[1][3] = b;
        const std::vector<uint8_t> bytes = Bytes(p);
        if (b & ~kKnightButtonsMask) {
            EXPECT_TRUE(bytes.empty()) << int(b);
            continue;
        }
        InputPacket q;
        ASSERT_EQ(DecodeInputPacket(bytes.data(), bytes.size(), Rules(), q), PacketFault::None) << int(b);
        EXPECT_EQ(q.buttons[1][3], b);
    }
}

TEST(InputPacket, AMalformedPacketIsRefusedWithItsFault) {
    const std::vector<uint8_t> good = Bytes(TwoKnights());
    struct Case {
        const char* what;
        size_t at;  // the byte changed (kNone: none) ...
        uint8_t to;
        long cut;   // ... then bytes taken off (< 0) or added (> 0) at the end
        PacketFault fault;
    };
    constexpr size_t kNone = size_t(-1);
    const Case cases[] = {
        {"empty", kNone, 0, -long(good.size()), PacketFault::TooShort},
        {"half a header", kNone, 0, -long(good.size() - 9), PacketFault::TooShort},
        {"one byte short", kNone, 0, -1, PacketFault::LengthMismatch},
        {"one byte more", kNone, 0, 1, PacketFault::LengthMismatch},
        {"longer than any", kNone, 0, long(kMaxInputPacketBytes), PacketFault::TooLong},
        {"another mark", 0, 'X', 0, PacketFault::NotOurs},
        {"another version", 2, kInputPacketVersion + 1, 0, PacketFault::OtherVersion},
        {"an unknown kind", 3, 2, 0, PacketFault::UnknownKind},
        {"flags", 7, 1, 0, PacketFault::FlagsSet},
        {"another sender", 4, 2, 0, PacketFault::WrongSender},
        {"no knight", 5, 0, 0, PacketFault::KnightCount},
        {"five knights", 5, 5, 0, PacketFault::KnightCount},
        {"three knights, two sent", 5, 3, 0, PacketFault::LengthMismatch},
        {"no frame", 6, 0, 0, PacketFault::FrameCount},
        {"too many frames", 6, kPacketFrames + 1, 0, PacketFault::FrameCount},
        {"player 0", 16, 0, 0, PacketFault::BadPlayer},
        {"player 5", 16, 5, 0, PacketFault::BadPlayer},
        {"a knight twice", 16, 2, 0, PacketFault::PlayerTwice},
        {"another peer's knight", 16, 1, 0, PacketFault::NotOwned},
        {"a sixth bit", 17, 0x20, 0, PacketFault::UnknownButtons},
        {"the seventh bit beside known ones", 18, 0x40 | 0x1f, 0, PacketFault::UnknownButtons},
        {"the top bit", 17 + 8 + 1 + 7, 0x80, 0, PacketFault::UnknownButtons},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = good;
        if (c.at != kNone) b[c.at] = c.to;
        if (c.cut < 0) b.resize(b.size() - size_t(-c.cut));
        else b.resize(b.size() + size_t(c.cut), 0);
        InputPacket q = TwoKnights();
        q.ackFrame = 7;
        EXPECT_EQ(DecodeInputPacket(b.data(), b.size(), Rules(), q), c.fault) << c.what;
        EXPECT_EQ(q.ackFrame, 7u) << c.what << ": a refused packet leaves nothing behind";
        EXPECT_STRNE(PacketFaultText(c.fault), PacketFaultText(PacketFault::None)) << c.what;
    }
}

TEST(InputPacket, FramesOutsideTheWindowAreRefused) {
    struct Case {
        uint32_t first;
        int frames;
        PacketFault fault;
    };
    const Case cases[] = {
        {990, 1, PacketFault::None},          // the oldest frame a rollback reaches
        {980, 11, PacketFault::None},         // older frames with one still of use
        {980, 10, PacketFault::TooOld},       // all of it behind the window
        {1085, 16, PacketFault::None},        // up to the newest a peer may run ahead to
        {1086, 16, PacketFault::TooFarAhead},
        {UINT32_MAX, 2, PacketFault::FrameOverflow},
    };
    for (const Case& c : cases) {
        InputPacket p = TwoKnights();
        p.firstFrame = c.first;
        p.frames = c.frames;
        const std::vector<uint8_t> b = Bytes(p);
        InputPacket q;
        EXPECT_EQ(DecodeInputPacket(b.data(), b.size(), Rules(), q), c.fault) << c.first << " + " << c.frames;
    }
}

TEST(InputPacket, APacketOutsideTheFormatIsNotWritten) {
    std::array<uint8_t, kMaxInputPacketBytes> out{};
    InputPacket p = TwoKnights();
    p.knights = 0;
    EXPECT_EQ(EncodeInputPacket(p, out), 0u);
    p = TwoKnights();
    p.frames = kPacketFrames + 1;
    EXPECT_EQ(EncodeInputPacket(p, out), 0u);
    p = TwoKnights();
    p.player[1] = 5;
    EXPECT_EQ(EncodeInputPacket(p, out), 0u);
    p = TwoKnights();
    p.buttons[0][0] = 0x20;
    EXPECT_EQ(EncodeInputPacket(p, out), 0u);
    p = TwoKnights();
    p.sender = kMaxPlayers;
    EXPECT_EQ(EncodeInputPacket(p, out), 0u);
}
