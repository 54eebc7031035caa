// The players of a match and the device each one listens to: who joins as
// which number, and which keys, pads and bot buttons move whose knight.
#include <gtest/gtest.h>

#include "core/globals.h"
#include "core/input.h"
#include "core/players.h"
#include "core/vk.h"

namespace {
void Frame(Input& in) { in.BeginFrame(1366, 768); }

KeySlot SlotOf(int slot) {
    Globals g;
    StartGame(g);
    return g.slots[size_t(slot - 1)];
}
}  // namespace

TEST(Players, JoinTakesTheNextFreeNumberAndADeviceOnce) {
    Players ps;
    EXPECT_EQ(ps.count, 1);
    EXPECT_EQ(ps.Of(1)->device, Device::Keyboard1);
    EXPECT_EQ(ps.Join(Device::Pad2), 2);
    EXPECT_EQ(ps.Join(Device::Pad2), 0);  // a device plays for one player only
    EXPECT_EQ(ps.Join(Device::Keyboard3), 3);
    ps.Leave(2);
    EXPECT_EQ(ps.Of(2), nullptr);
    EXPECT_EQ(ps.Join(Device::Bot), 2);  // the free number, not the next one
    EXPECT_EQ(ps.seats[1].player, 2);     // seats stay in player order
    EXPECT_EQ(ps.Join(Device::Bot), 4);
    EXPECT_EQ(ps.Join(Device::Pad1), 0);  // four is the most
    ps.Leave(1);                          // player 1 always plays
    EXPECT_NE(ps.Of(1), nullptr);
    ps.SetBotPartners(1);
    EXPECT_EQ(ps.BotPartners(), 1);
    EXPECT_NE(ps.Of(3), nullptr);  // the human partner stays
    ps.SetBotPartners(3);
    EXPECT_EQ(ps.count, 4);  // as room allows
    EXPECT_EQ(ps.BotPartners(), 2);
    EXPECT_EQ(DeviceName(Device::Keyboard4), "keyboard4");
    EXPECT_EQ(DeviceName(Device::Pad3), "pad3");
    EXPECT_EQ(DeviceName(Device::Bot), "bot");
}

TEST(Players, EachDeviceMovesItsOwnKnight) {
    struct Case {
        const char* what;
        Device partner;     // player 2's device (Keyboard1: player 1 alone)
        int key = 0;        // a key held...
        int pad = 0;        // ...or pad's A pressed (its id)
        bool botFlap = false;  // or the bot's flap for player 2
        bool p1, p2;        // whose knight flaps
    };
    const Case cases[] = {
        {"player 1's W", Device::Keyboard1, vk::Letter('W'), 0, false, true, false},
        {"alone, the arrows are player 1's", Device::Keyboard1, vk::Up, 0, false, true, false},
        {"once slot 2 plays, the arrows are its", Device::Keyboard2, vk::Up, 0, false, false, true},
        {"slot 2's partner is deaf to W", Device::Keyboard2, vk::Letter('W'), 0, false, true, false},
        {"slot 3: U", Device::Keyboard3, vk::Letter('U'), 0, false, false, true},
        {"slot 4: the keypad's 8", Device::Keyboard4, vk::Keypad(8), 0, false, false, true},
        {"slot 4 is not slot 3's keys", Device::Keyboard4, vk::Letter('U'), 0, false, false, false},
        {"alone, any pad is player 1's", Device::Keyboard1, 0, 1, false, true, false},
        {"pad 2 played by player 2", Device::Pad2, 0, 2, false, false, true},
        {"pad 1 stays player 1's beside pad 2", Device::Pad2, 0, 1, false, true, false},
        {"the bot's flap is its player's", Device::Bot, 0, 0, true, false, true},
    };
    for (const Case& c : cases) {
        Players ps;
        if (c.partner != Device::Keyboard1) ps.Join(c.partner);
        const KeySlot k2 = SlotOf(std::max(1, KeyboardSlotOf(c.partner)));
        Input in;
        for (int id = 1; id <= Input::kPads; ++id) in.PadAdd(id);
        Frame(in);
        if (c.key) in.KeyDown(c.key);
        if (c.pad) in.PadButtonDown(PadButton::A, c.pad);
        if (c.botFlap) in.BotDown(2, Action::Flap);
        Frame(in);
        EXPECT_EQ(PlayerPressed(in, ps, 1, SlotOf(1), true, Action::Flap), c.p1) << c.what;
        EXPECT_EQ(PlayerHeld(in, ps, 1, SlotOf(1), true, Action::Flap), c.p1) << c.what;
        if (c.partner != Device::Keyboard1) {
            EXPECT_EQ(PlayerPressed(in, ps, 2, k2, false, Action::Flap), c.p2) << c.what;
        }
    }
}

TEST(Players, PadsAndBotButtonsKeepTheirOwnState) {
    Input in;
    in.PadAdd(2);
    in.PadButtonDown(PadButton::B, 2);
    in.PadButtonDown(PadButton::A, 3);  // pad 3 is not plugged in
    in.BotDown(4, Action::Left);
    in.BotDown(4, Action::Flap);
    in.BotUp(4, Action::Flap);  // a tap: pressed this frame, not held
    Frame(in);
    EXPECT_TRUE(in.Pad(2).Held(PadButton::B));
    EXPECT_FALSE(in.Pad(3).Held(PadButton::A));
    EXPECT_FALSE(in.Pad(1).connected);
    EXPECT_TRUE(in.PadHeld(PadButton::B));  // the menus hear every pad
    EXPECT_TRUE(in.BotHeld(4, Action::Left));
    EXPECT_TRUE(in.BotPressed(4, Action::Flap));
    EXPECT_FALSE(in.BotHeld(4, Action::Flap));
    EXPECT_FALSE(in.BotHeld(3, Action::Left));
    EXPECT_FALSE(in.AnyPressed() && !in.AnyPadButtonPressed());  // the bot's buttons are no menu press
    Frame(in);
    EXPECT_FALSE(in.BotPressed(4, Action::Flap));
    EXPECT_TRUE(in.BotHeld(4, Action::Left));
    in.PadRemove(2);
    Frame(in);
    EXPECT_TRUE(in.PadLost());
    EXPECT_FALSE(in.Pad(2).Held(PadButton::B));
    Frame(in);
    EXPECT_FALSE(in.PadLost());
    // Out of range: dropped, never undefined.
    EXPECT_FALSE(in.Feed({InputEvent::Kind::PadAdd, 0, 0, 0, 0, 5}));
    EXPECT_FALSE(in.Feed({InputEvent::Kind::BotDown, int(Action::Pause), 0, 0, 0, 1}));
    EXPECT_FALSE(in.Feed({InputEvent::Kind::BotDown, 0, 0, 0, 0, 0}));
}
