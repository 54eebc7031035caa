// Each player's own pad buttons: binding one (a clash swaps), and the knight
// and the pause answering to them on that player's pad, not to the table's.
#include <gtest/gtest.h>

#include "core/globals.h"
#include "core/input.h"
#include "core/pad_keys.h"
#include "core/players.h"

namespace {
constexpr unsigned Bit(PadButton b) { return PadKeys::Bit(b); }
using B = PadButton;

// The button event only shows once BeginFrame has run, so each call advances exactly one frame and
// leaves the new press readable until the next one.
void Press(Input& in, PadButton b, int pad) {
    in.PadButtonDown(b, pad);
    in.BeginFrame(1366, 768);
}
// This also runs a frame, so a later Press of the same button counts as a new press.
void Release(Input& in, PadButton b, int pad) {
    in.PadButtonUp(b, pad);
    in.BeginFrame(1366, 768);
}
}  // namespace

TEST(PadKeys, BindingAButtonTakesItFromTheActionThatHadIt) {
    struct Case {
        const char* what;
        Action action;
        PadButton button;
        PadKeys after;
    };
    // The masks stand in the order flap, ability, pause, and the defaults are A, B with X, and
    // Start. Binding replaces an action's whole set: Ability bound to B drops X. Pause taking A
    // would leave Flap empty, so Flap gets Start in exchange.
    const Case cases[] = {
        {"a free button", Action::Flap, B::Y, {Bit(B::Y), Bit(B::B) | Bit(B::X), Bit(B::Start)}},
        {"one of two: the other stays", Action::Flap, B::X, {Bit(B::X), Bit(B::B), Bit(B::Start)}},
        {"the only one: a swap", Action::Pause, B::A, {Bit(B::Start), Bit(B::B) | Bit(B::X), Bit(B::A)}},
        {"one's own", Action::Ability, B::B, {Bit(B::A), Bit(B::B), Bit(B::Start)}},
        {"a shoulder", Action::Ability, B::LeftShoulder, {Bit(B::A), Bit(B::LeftShoulder), Bit(B::Start)}},
    };
    for (const Case& c : cases) {
        PadKeys k;
        EXPECT_TRUE(RebindPad(k, c.action, c.button)) << c.what;
        EXPECT_EQ(k, c.after) << c.what;
    }
    // A refused button must leave the keys as they were. Count is the end of the enum, not a
    // button.
    for (PadButton kept : {B::Back, B::Guide, B::DpUp, B::DpLeft, B::Count}) {
        PadKeys k;
        EXPECT_FALSE(RebindPad(k, Action::Flap, kept)) << PadButtonName(kept);
        EXPECT_EQ(k, PadKeys{});
    }
    PadKeys k;
    EXPECT_FALSE(RebindPad(k, Action::Left, B::Y)) << "the d-pad and stick steer";
}

TEST(PadKeys, AKnightFlapsAndPausesByItsPlayersOwnButtons) {
    Globals g;
    StartGame(g);
    Players ps;
    ASSERT_EQ(ps.Join(Device::Pad2), 2);
    // The seats are zero-based, so index 1 is player 2. X, an ability button by default, is the
    // pause here.
    ps.padKeys[1] = {Bit(B::Y), Bit(B::RightShoulder), Bit(B::X)};
    Input in;
    // No player joined with pad 1, so it is free and its buttons go to player 1.
    in.PadAdd(1);
    in.PadAdd(2);
    in.BeginFrame(1366, 768);
    auto flaps = [&](int player) { return PlayerHeld(in, ps, player, g.slots[size_t(player - 1)], player == 1, Action::Flap); };
    Press(in, B::A, 2);
    EXPECT_FALSE(flaps(2)) << "player 2's A flaps no more";
    EXPECT_FALSE(flaps(1)) << "nor does pad 2 fly player 1";
    Release(in, B::A, 2);
    Press(in, B::Y, 2);
    EXPECT_TRUE(flaps(2));
    EXPECT_TRUE(PlayerPressed(in, ps, 2, g.slots[1], false, Action::Flap));
    Release(in, B::Y, 2);
    Press(in, B::A, 1);
    EXPECT_TRUE(flaps(1)) << "player 1 keeps the defaults on the free pad";
    EXPECT_FALSE(PadPausePressed(in, ps));
    Release(in, B::A, 1);
    Press(in, B::Start, 2);
    EXPECT_FALSE(PadPausePressed(in, ps)) << "Start is not player 2's pause";
    Release(in, B::Start, 2);
    Press(in, B::X, 2);
    EXPECT_TRUE(PadPausePressed(in, ps));
    Release(in, B::X, 2);
    Press(in, B::Start, 1);
    EXPECT_TRUE(PadPausePressed(in, ps)) << "player 1's Start on the free pad";
    // Player 1's own buttons reach every free pad.
    Release(in, B::Start, 1);
    ps.padKeys[0].flap = Bit(B::LeftShoulder);
    // Writing the masks directly skips the swap in RebindPad, so the test itself keeps flap and
    // ability from sharing a button.
    ps.padKeys[0].ability = Bit(B::B) | Bit(B::X) | Bit(B::A);
    Press(in, B::LeftShoulder, 1);
    EXPECT_TRUE(flaps(1));
    EXPECT_EQ(PadOwner(ps, 1), 1);
    EXPECT_EQ(PadOwner(ps, 2), 2);
    // Pad 3 was never plugged in: ownership follows the seats, and an unclaimed pad falls to
    // player 1.
    EXPECT_EQ(PadOwner(ps, 3), 1);
}

TEST(PadKeys, HintsShowThePadOfAPadPlayerAndOfPlayerOneAfterAPadInTheMenus) {
    Players ps;
    // Seats fill in join order after player 1: the keyboard is player 2, the pad player 3.
    ps.Join(Device::Keyboard3);
    ps.Join(Device::Pad1);
    EXPECT_FALSE(PlaysOnPad(ps, 1, false));
    EXPECT_TRUE(PlaysOnPad(ps, 1, true));
    EXPECT_FALSE(PlaysOnPad(ps, 2, true)) << "a keyboard partner stays on keys";
    EXPECT_TRUE(PlaysOnPad(ps, 3, false));
}
