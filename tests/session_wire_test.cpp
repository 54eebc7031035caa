// The online session's reliable messages: each kind comes back exactly, a
// message that breaks the format is neither sent nor read, and a machine of
// another version is recognised from its Hello alone.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/net_link.h"
#include "core/session_wire.h"

namespace {
// Encodes a message that is expected to be valid. A failure is recorded without stopping the test,
// so callers that index into the result check its size first or rely on a base message that
// encodes. The kind is the variant's index plus one, because kinds on the wire start at 1.
std::vector<uint8_t> Bytes(const SessionMessage& m) {
    std::vector<uint8_t> b;
    EXPECT_TRUE(EncodeSessionMessage(m, b)) << "kind " << m.index() + 1;
    return b;
}

// The fifth field follows from the skin: true from 0 up, false for -1, which stands for no skin.
// The last field is false here, so a seat that needs it true is written out in full.
WireSeat SeatOf(int player, int peer, int local, int skin) { return {player, peer, local, skin, skin >= 0, false}; }

// A start that sits at several limits at once and is still valid: four seats, an input delay of 8
// where 9 is refused, and one set whose name and value both have the greatest length. The seed's
// eight bytes all differ, so a lost or swapped byte shows.
Start FullStart() {
    Start s;
    s.seed = 0xfedcba9876543210ull;
    s.inputDelay = 8;
    s.seats = {SeatOf(1, 0, 1, 3), SeatOf(2, 1, 1, 15), SeatOf(3, 1, 2, -1), {4, 3, 4, 0, true, true}};
    s.sets = {{"lives", "5"}, {std::string(kMaxSetBytes, 'n'), std::string(kMaxSetBytes, '~')}, {"empty", ""}};
    return s;
}

// Fills the buttons frame after frame, three to a frame, with values 0, 7, 14, 21, 28, 3 and so
// on. As 7 and 32 share no factor, any 32 in a row cover all values of the five bits, and none
// reaches 0x20, the first bit that is refused.
CatchUp ThreeKnights(int frames) {
    CatchUp c;
    c.firstFrame = 5000;
    c.knights = 3;
    for (int i = 0; i < frames * 3; ++i) c.buttons.push_back(uint8_t((i * 7) % 32));
    return c;
}
}  // namespace

TEST(SessionWire, EveryKindComesBackAsSent) {
    Checkpoint checkpoint{123456, {}};
    // Fills the checkpoint to its greatest number of sections, with distinct names and hashes so
    // that a swapped pair would be noticed. The multiplication is unsigned and may wrap.
    for (size_t i = 0; i < kMaxSections; ++i)
        checkpoint.hashes.push_back({"s" + std::to_string(i), uint32_t(0x9e3779b9u * uint32_t(i + 1))});
    Lobby lobby{{SeatOf(1, 0, 1, 2), SeatOf(2, 2, 1, -1)}, {{0, "Host Name"}, {2, std::string(kMaxNameBytes, 'x')}}};
    const SessionMessage cases[] = {
        Hello{kSessionWireVersion, 0xffffffffffffffffull, "Ada", std::string(kMaxPasswordBytes, '#'), 4, 0xffff},
        Hello{},  // no name, no password, no token
        Welcome{3, 42, true, 0},
        Welcome{1, 0, false, 8},
        Refuse{RefuseReason::OtherVersion, 1, "this host plays version 1 of the game"},
        Refuse{RefuseReason::BadHello, 255, std::string(kMaxReasonBytes, ' ')},
        lobby,
        Lobby{},
        Pick{4, 15, true},
        Pick{3, -1, false, true},
        Pick{1, -1, false},
        FullStart(),
        checkpoint,
        Checkpoint{},
        PeerLeft{3, 0xffffffffu},
        PeerBack{1, 0},
        ThreeKnights(kMaxCatchUpFrames),
        ThreeKnights(1),  // an odd count of buttons: the last byte half used
        ThreeKnights(0),
        CatchUp{7, 4, std::vector<uint8_t>(size_t(4 * kMaxCatchUpFrames), 0x0f)},
        Desync{9999, std::string(kMaxSectionNameBytes, 'e')},
        Bye{"the host left"},
        Bye{},
    };
    for (const SessionMessage& m : cases) {
        const std::vector<uint8_t> b = Bytes(m);
        // This one stops the test when it fails, because the kind is read from b[3] further down.
        ASSERT_GE(b.size(), 4u);
        EXPECT_LE(b.size(), kMaxNetPacketBytes);
        EXPECT_EQ(b[3], m.index() + 1);
        // Starts as a message unlike any of the cases, so a decoder that reports success without
        // writing its result is caught, even for the empty Bye.
        SessionMessage back = Bye{"untouched"};
        ASSERT_EQ(DecodeSessionMessage(b.data(), b.size(), back), WireFault::None) << "kind " << m.index() + 1;
        // The comparison covers the kind and the fields together, since two variants are equal
        // only when they hold the same alternative with equal values.
        EXPECT_TRUE(back == m) << "kind " << m.index() + 1;
    }
}

// A round trip would still pass if the encoder and the decoder changed together; fixed bytes catch
// that. In the catch-up below, the first frame takes four bytes (1, 0, 0, 0), the number of
// knights one, the number of frames two (5, 0), and the buttons follow.
TEST(SessionWire, TheBytesAreTheDocumentedOnes) {
    // The mark, the version, the kind, then the fields little-endian.
    EXPECT_EQ(Bytes(PeerLeft{2, 0x01020304u}),
              (std::vector<uint8_t>{'T', 'S', kSessionWireVersion, uint8_t(SessionKind::PeerLeft), 2, 4, 3, 2, 1}));
    // The skin is a signed byte, so -1 travels as 0xff; the two flags follow as 1 and 0.
    EXPECT_EQ(Bytes(Pick{1, -1, true}),
              (std::vector<uint8_t>{'T', 'S', kSessionWireVersion, uint8_t(SessionKind::Pick), 1, 0xff, 1, 0}));
    // A string is its length in one byte and then its characters, with no closing zero.
    EXPECT_EQ(Bytes(Bye{"ok"}),
              (std::vector<uint8_t>{'T', 'S', kSessionWireVersion, uint8_t(SessionKind::Bye), 2, 'o', 'k'}));
    // Five frames of one knight: a byte each, the pause's bit among them.
    EXPECT_EQ(Bytes(CatchUp{1, 1, {1, 2, 0x13, 4, 5}}),
              (std::vector<uint8_t>{'T', 'S', kSessionWireVersion, uint8_t(SessionKind::CatchUp), 1, 0, 0, 0, 1, 5,
                                    0, 1, 2, 0x13, 4, 5}));
}

// The encoder holds to the same limits as the decoder, so a mistake on the sending side shows up
// there and not as a refusal on another machine. Most rows stand just past a limit: skin 16 after
// 15, peer 4 after 3, delay 9 after 8.
TEST(SessionWire, AMessageBreakingTheFormatIsNotSent) {
    Start tooManySets = FullStart();
    tooManySets.sets.assign(kMaxSets + 1, {"a", "b"});
    Start tooLong = FullStart();  // every field within its limit, the whole beyond a packet
    tooLong.sets.assign(kMaxSets, {std::string(kMaxSetBytes, 'a'), std::string(kMaxSetBytes, 'b')});
    Checkpoint tooManySections;
    tooManySections.hashes.assign(kMaxSections + 1, {"game", 1});
    const std::pair<const char*, SessionMessage> cases[] = {
        {"another version's hello", Hello{kSessionWireVersion + 1, 0, "a", "", 1, 1}},
        {"no local player", Hello{kSessionWireVersion, 0, "a", "", 0, 1}},
        {"five local players", Hello{kSessionWireVersion, 0, "a", "", kMaxPlayers + 1, 1}},
        {"a name too long", Hello{kSessionWireVersion, 0, std::string(kMaxNameBytes + 1, 'a'), "", 1, 1}},
        {"a name with a line break", Hello{kSessionWireVersion, 0, "a\nb", "", 1, 1}},
        {"a name not ASCII", Hello{kSessionWireVersion, 0, "\xc3\xa9", "", 1, 1}},
        {"the host's number", Welcome{0, 1, false, 2}},
        {"an input delay too long", Welcome{1, 1, false, 9}},
        {"no reason", Refuse{RefuseReason(0), 1, ""}},
        {"an unknown reason", Refuse{RefuseReason(7), 1, ""}},
        {"version 0", Refuse{RefuseReason::Full, 0, ""}},
        {"a fifth seat", Lobby{std::vector<WireSeat>(5, SeatOf(1, 0, 1, 0)), {}}},
        {"a seat of player 0", Lobby{{SeatOf(0, 0, 1, 0)}, {}}},
        {"a skin beyond the roster", Lobby{{SeatOf(1, 0, 1, 16)}, {}}},
        {"a name's peer 4", Lobby{{}, {{4, "a"}}}},
        {"a pick of skin -2", Pick{1, -2, false}},
        {"a pick for local player 5", Pick{5, 1, false}},
        {"a start with no seat", Start{1, 2, {}, {}}},
        {"too many sets", tooManySets},
        {"a set with no name", Start{1, 2, {SeatOf(1, 0, 1, 0)}, {{"", "1"}}}},
        {"a start beyond a packet", tooLong},
        {"too many sections", tooManySections},
        {"a section with no name", Checkpoint{1, {{"", 1}}}},
        {"the host left", PeerLeft{0, 1}},
        {"peer 4 back", PeerBack{4, 1}},
        {"a catch-up of no knight", CatchUp{0, 0, {}}},
        {"buttons not whole frames", CatchUp{0, 2, {1, 2, 3}}},
        {"a bit beyond the pause", CatchUp{0, 1, {0x20}}},
        {"too many frames", CatchUp{0, 1, std::vector<uint8_t>(size_t(kMaxCatchUpFrames + 1), 0)}},
        {"frames past the last frame number", CatchUp{UINT32_MAX, 1, {0, 0}}},
        {"a desync of no section", Desync{1, ""}},
        {"a reason too long", Bye{std::string(kMaxReasonBytes + 1, 'a')}},
    };
    for (const auto& [what, m] : cases) {
        // Filled beforehand, so the check for emptiness shows that a refusal clears the buffer; a
        // caller who ignored the result would have no stale bytes to send.
        std::vector<uint8_t> out{1, 2, 3};
        EXPECT_FALSE(EncodeSessionMessage(m, out)) << what;
        EXPECT_TRUE(out.empty()) << what;
    }
    std::vector<uint8_t> out;
    // The limit is on the last frame's number, not on the first: starting at UINT32_MAX, one frame
    // ends exactly there and is taken, while the two frames of the row above would run past it.
    EXPECT_TRUE(EncodeSessionMessage(CatchUp{UINT32_MAX, 1, {0}}, out));  // the very last frame
}

// A row encodes a valid message, damages its bytes and names the one fault the decoder must give.
// Some rows therefore fix the order of the checks as well: a string's length is held to its limit
// before its characters are sought, so an overlong name is BadString although the bytes for it are
// not there.
TEST(SessionWire, EachFaultIsRefusedByName) {
    using Edit = std::function<void(std::vector<uint8_t>&)>;
    struct Case {
        const char* what;
        // Has to be a message the encoder accepts, as it goes through Bytes first; the damage
        // belongs in the edit.
        SessionMessage base;
        // Edits use fixed offsets into the base. A lobby has its seat count at 4 and its first
        // seat at 5, with the peer at 6 and the skin at 8. A catch-up has the knights at 8 and the
        // frame count at 9 and 10, so writing 1 to both makes 257 frames. In "frames past the
        // last" three frames are claimed with two button bytes present, and BadField is still
        // expected: the frame range is checked before the buttons are read.
        Edit edit;
        WireFault fault;
    };
    // The lengths of "Ada" and "pw" settle the offsets that the edits below use; change either and
    // the later ones move.
    const Hello hello{kSessionWireVersion, 7, "Ada", "pw", 2, 3};
    // Hello's fields: token at 4, name length at 12, "Ada" 13..15, password length 16, "pw" 17..18, local players 19.
    const Case cases[] = {
        {"empty", Bye{}, [](auto& b) { b.clear(); }, WireFault::TooShort},
        {"three bytes", Bye{}, [](auto& b) { b.resize(3); }, WireFault::TooShort},
        {"beyond a packet", Bye{}, [](auto& b) { b.resize(kMaxNetPacketBytes + 1, 0); }, WireFault::TooLong},
        {"another mark", Bye{}, [](auto& b) { b[1] = 'F'; }, WireFault::NotOurs},
        {"an input packet", Bye{}, [](auto& b) { b = {'T', 'F', 1, 1}; }, WireFault::NotOurs},
        {"kind 0", Bye{}, [](auto& b) { b[3] = 0; }, WireFault::UnknownKind},
        {"kind 13", Bye{}, [](auto& b) { b[3] = 13; }, WireFault::UnknownKind},
        {"cut in a field", hello, [](auto& b) { b.pop_back(); }, WireFault::TooShort},
        {"cut in a string", hello, [](auto& b) { b.resize(14); }, WireFault::TooShort},
        {"header alone", hello, [](auto& b) { b.resize(4); }, WireFault::TooShort},
        {"a byte after", hello, [](auto& b) { b.push_back(0); }, WireFault::LeftOver},
        {"a name too long", hello, [](auto& b) { b[12] = kMaxNameBytes + 1; }, WireFault::BadString},
        {"a name with a tab", hello, [](auto& b) { b[14] = '\t'; }, WireFault::BadString},
        {"a name with DEL", hello, [](auto& b) { b[14] = 0x7f; }, WireFault::BadString},
        {"a password too long", hello, [](auto& b) { b[16] = kMaxPasswordBytes + 1; }, WireFault::BadString},
        {"no local player", hello, [](auto& b) { b[19] = 0; }, WireFault::BadField},
        {"five local players", hello, [](auto& b) { b[19] = 5; }, WireFault::BadField},
        {"a bool of 2", Welcome{1, 1, false, 2}, [](auto& b) { b[13] = 2; }, WireFault::BadField},
        {"the host's number", Welcome{1, 1, false, 2}, [](auto& b) { b[4] = 0; }, WireFault::BadField},
        {"an input delay of 9", Welcome{1, 1, false, 2}, [](auto& b) { b[14] = 9; }, WireFault::BadField},
        {"an unknown reason", Refuse{}, [](auto& b) { b[4] = 7; }, WireFault::BadField},
        {"five seats", Lobby{}, [](auto& b) { b[4] = 5; }, WireFault::BadCount},
        {"a seat's skin 16", Lobby{{SeatOf(1, 0, 1, 2)}, {}}, [](auto& b) { b[8] = 16; }, WireFault::BadField},
        {"a seat's skin -2", Lobby{{SeatOf(1, 0, 1, 2)}, {}}, [](auto& b) { b[8] = 0xfe; }, WireFault::BadField},
        {"a seat's peer 4", Lobby{{SeatOf(1, 0, 1, 2)}, {}}, [](auto& b) { b[6] = 4; }, WireFault::BadField},
        {"a seat cut short", Lobby{{SeatOf(1, 0, 1, 2)}, {}}, [](auto& b) { b.resize(9); }, WireFault::TooShort},
        {"a start of no seat", FullStart(), [](auto& b) { b[13] = 0; }, WireFault::BadCount},
        {"seventeen sets", Start{1, 2, {SeatOf(1, 0, 1, 0)}, {}}, [](auto& b) { b.back() = kMaxSets + 1; },
         WireFault::BadCount},
        {"25 sections", Checkpoint{}, [](auto& b) { b[8] = kMaxSections + 1; }, WireFault::BadCount},
        {"a section with no name", Checkpoint{1, {{"g", 1}}}, [](auto& b) { b[9] = 0; }, WireFault::BadString},
        {"too many frames", CatchUp{0, 1, {}}, [](auto& b) { b[9] = 1; b[10] = 1; }, WireFault::BadCount},
        {"frames past the last", CatchUp{UINT32_MAX - 1, 1, {}},
         [](auto& b) { b[9] = 3; b.insert(b.end(), {0, 0}); }, WireFault::BadField},
        {"a catch-up of 5 knights", CatchUp{0, 1, {}}, [](auto& b) { b[8] = 5; }, WireFault::BadField},
        {"a bit beyond the pause", CatchUp{0, 1, {1}}, [](auto& b) { b.back() = 0x21; }, WireFault::BadField},
        {"buttons cut short", CatchUp{0, 1, {1, 2, 3}}, [](auto& b) { b.pop_back(); }, WireFault::TooShort},
        {"a section with a zero byte", Desync{1, "game"}, [](auto& b) { b[10] = 0; }, WireFault::BadString},
        {"a reason too long", Bye{"x"}, [](auto& b) { b[4] = kMaxReasonBytes + 1; b.resize(4 + 1 + 121, 'a'); },
         WireFault::BadString},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = Bytes(c.base);
        c.edit(b);
        SessionMessage out = Bye{"untouched"};
        EXPECT_EQ(DecodeSessionMessage(b.data(), b.size(), out), c.fault) << c.what;
        // A fault must leave the caller's message as it was, with no half-read fields in it. A
        // Hello of another version is the exception, shown in the next test.
        EXPECT_TRUE(out == SessionMessage(Bye{"untouched"})) << c.what;
        // A fault must have a text of its own and not share the one for no fault.
        EXPECT_STRNE(WireFaultText(c.fault), WireFaultText(WireFault::None));
    }
}

TEST(SessionWire, AHelloOfAnotherVersionIsKnownByItsVersionAlone) {
    // A later version's Hello may carry anything after its kind: only its version is read.
    for (uint8_t version : {uint8_t(0), uint8_t(kSessionWireVersion + 1), uint8_t(255)}) {
        // The two bytes after the kind are far too few for a Hello of this version, so reading on
        // would end in TooShort instead of OtherVersion.
        std::vector<uint8_t> b = {'T', 'S', version, uint8_t(SessionKind::Hello), 0xde, 0xad};
        SessionMessage out = Bye{};
        // Here a fault does write to the output: the caller gets a Hello with its version filled
        // in, from which it can tell what the other machine speaks.
        ASSERT_EQ(DecodeSessionMessage(b.data(), b.size(), out), WireFault::OtherVersion);
        // Stops the test if another kind is held, because std::get would throw in the lines that
        // follow.
        ASSERT_TRUE(std::holds_alternative<Hello>(out));
        EXPECT_EQ(std::get<Hello>(out).version, version);
        EXPECT_TRUE(std::get<Hello>(out).name.empty());
    }
    // Any other kind of another version is refused and not read.
    std::vector<uint8_t> b = Bytes(Welcome{});
    // Byte 2 is the version. The rest stays a well-formed Welcome, so the version alone must cause
    // the refusal.
    b[2] = kSessionWireVersion + 1;
    SessionMessage out = Bye{"untouched"};
    EXPECT_EQ(DecodeSessionMessage(b.data(), b.size(), out), WireFault::OtherVersion);
    EXPECT_TRUE(out == SessionMessage(Bye{"untouched"}));
}
