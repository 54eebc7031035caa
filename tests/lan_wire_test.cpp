// The local network's search: its query is recognised exactly, and a host's
// answer comes back as sent or is refused.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/lan_wire.h"

// The query must match in length, version and padding alike, so a prefix, an extra zero or one
// changed byte is enough to refuse it.
TEST(LanWire, TheQueryIsKnownExactly) {
    const auto q = LanQuery();
    EXPECT_TRUE(IsLanQuery(q.data(), q.size()));
    // Never shorter than the longest answer: a host answers no more than it was sent.
    EXPECT_GE(q.size(), kMaxLanAnswerBytes);
    // An editable copy is broken one way at a time and mended before the next edit, so each
    // refusal has a single cause.
    std::vector<uint8_t> b(q.begin(), q.end());
    b.push_back(0);
    EXPECT_FALSE(IsLanQuery(b.data(), b.size()));
    EXPECT_FALSE(IsLanQuery(b.data(), 4));
    b.pop_back();
    b.back() = 1;  // the padding is zeros
    EXPECT_FALSE(IsLanQuery(b.data(), b.size()));
    b.back() = 0;
    // Byte 3 carries the version in queries and answers alike.
    b[3] = kLanWireVersion + 1;
    EXPECT_FALSE(IsLanQuery(b.data(), b.size()));
}

TEST(LanWire, AnAnswerComesBackOrIsRefused) {
    const LanAnswer ada{27960, 3, true, 0xa1b2c3d4u, "Ada's joust"};
    // The two extra answers sit on the limits: ports 1 and 65535, 0 and 4 seats, an empty name and
    // one of 32 bytes of the last printable ASCII character.
    for (const LanAnswer& a : {ada, LanAnswer{1, 0, false, 0, ""}, LanAnswer{65535, 4, false, 1, std::string(32, '~')}}) {
        std::vector<uint8_t> b;
        ASSERT_TRUE(EncodeLanAnswer(a, b));
        LanAnswer back;
        ASSERT_TRUE(DecodeLanAnswer(b.data(), b.size(), back));
        EXPECT_EQ(back, a);
    }
    std::vector<uint8_t> b;
    // Each of these is one step past a limit, or holds a control character, and is refused before
    // it can be sent.
    for (const LanAnswer& bad : {LanAnswer{0, 1, false, 0, "a"}, LanAnswer{1, 5, false, 0, "a"},
                                 LanAnswer{1, -1, false, 0, "a"}, LanAnswer{1, 1, false, 0, std::string(33, 'a')},
                                 LanAnswer{1, 1, false, 0, "tab\there"}})
        EXPECT_FALSE(EncodeLanAnswer(bad, b));

    using Edit = std::function<void(std::vector<uint8_t>&)>;
    // The edits lean on the byte layout: mark from 0, version at 3, port at 4 and 5, seats at 6,
    // password flag at 7, name length at 12, name from 13. "Ada's joust" is 11 bytes, so a length
    // of 3 leaves bytes over and 12 asks for one too many.
    const std::pair<const char*, Edit> faults[] = {
        {"a query", [](auto& x) { x.resize(4); x[2] = 'Q'; }},
        {"another version", [](auto& x) { x[3] = kLanWireVersion + 1; }},
        {"another mark", [](auto& x) { x[0] = 'X'; }},
        {"port 0", [](auto& x) { x[4] = x[5] = 0; }},
        {"five seats", [](auto& x) { x[6] = 5; }},
        {"a password flag of 2", [](auto& x) { x[7] = 2; }},
        {"a name longer than it says", [](auto& x) { x[12] = 3; }},
        {"a name shorter than it says", [](auto& x) { x[12] = 12; }},
        {"a byte after", [](auto& x) { x.push_back('!'); }},
        {"a name not printable", [](auto& x) { x[13] = 0x80; }},
        {"cut in the header", [](auto& x) { x.resize(12); }},
    };
    for (const auto& [what, edit] : faults) {
        std::vector<uint8_t> x;
        ASSERT_TRUE(EncodeLanAnswer(ada, x));
        edit(x);
        // The answer is filled beforehand to show that a refused decode leaves the caller's name
        // as it was.
        LanAnswer out{9, 1, false, 9, "before"};
        EXPECT_FALSE(DecodeLanAnswer(x.data(), x.size(), out)) << what;
        EXPECT_EQ(out.name, "before") << what;
    }
    // Bytes that are not printable ASCII are dropped, not replaced: the two bytes of the accented
    // letter and the tab vanish.
    EXPECT_EQ(LanName("caf\xc3\xa9\tbox-1"), "cafbox-1");
    EXPECT_EQ(LanName(std::string(40, 'n')), std::string(kMaxLanNameBytes, 'n'));
}
