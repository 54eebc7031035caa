// Joining and leaving on the select screen through the real world: keyboard
// slots by their flap keys, pads by A or Start, each partner with a knight
// and a character of its own, locked characters holding the joust back, the
// bot partners' control, and player 1 keeping the focus and the joust.
#include <set>

#include "core/menu_repeat.h"
#include "core/vk.h"
#include "debug/trace.h"
#include "match/screens/select_partners.h"
#include "player/knights.h"
#include "roster/skins.h"
#include "sim.h"

namespace {
struct Select : Sim {
    Select() : Sim(true) {
        for (int s : {kSireRouge, kSireSkyler, kSireHelmstadt, kSireHogster}) rt.g.skinunlocked[size_t(s)] = 1;
        Enter();
        Step(3);
    }
    std::string Focus() const { return rt.menuFocus.control; }
    // A click in the middle of a control's box.
    void ClickBox(const FocusRect& b) {
        rt.input.MoveTo((b.x + b.w / 2) / rt.world.screenW, (b.y + b.h / 2) / rt.world.screenH);
        Step();
        rt.input.MouseDown(0);
        Step();
        rt.input.MouseUp(0);
        Step();
    }
    oPlayer* Knight(int n) { return PlayerKnight(rt.world, n); }
};
}  // namespace

TEST(SelectJoin, KeyboardSlotsJoinByTheirFlapKeysAndLeaveByLeftAndRight) {
    Select s;
    ASSERT_EQ(s.Focus(), "joust");
    s.Tap(vk::Letter('U'));  // slot 3's flap
    ASSERT_EQ(s.rt.players.count, 2);
    EXPECT_EQ(s.rt.players.Of(2)->device, Device::Keyboard3);
    ASSERT_TRUE(s.Knight(2));
    s.Tap(vk::Up);  // slot 2's flap: the arrows are player 3's now
    ASSERT_EQ(s.rt.players.count, 3);
    EXPECT_EQ(s.rt.players.Of(3)->device, Device::Keyboard2);
    EXPECT_EQ(s.Focus(), "joust") << "a join press moves no focus";
    EXPECT_FALSE(s.GameObj()->started);
    // Three knights, three characters, none locked.
    std::set<int> skins;
    for (int n = 1; n <= 3; ++n) {
        ASSERT_TRUE(s.Knight(n)) << n;
        skins.insert(s.Knight(n)->skin);
        EXPECT_TRUE(Globals::Set(s.rt.g.skinunlocked[size_t(s.Knight(n)->skin)])) << n;
    }
    EXPECT_EQ(skins.size(), 3u);
    // Player 1 moves the focus by its own keys; the down arrow is player 3's.
    s.Tap(vk::Down);
    EXPECT_EQ(s.Focus(), "joust");
    s.Tap(vk::Letter('W'));
    EXPECT_EQ(s.Focus(), "drop_heal_eggs");
    s.Tap(vk::Letter('S'));
    EXPECT_EQ(s.Focus(), "joust");
    // Player 3 steps its character by the arrows, over the taken ones.
    const int before = s.Knight(3)->skin, one = s.Knight(1)->skin;
    s.Tap(vk::Right);
    EXPECT_NE(s.Knight(3)->skin, before);
    EXPECT_EQ(s.Knight(1)->skin, one) << "the arrows are not player 1's any more";
    // Left and right together: player 3 leaves; the arrows are player 1's again.
    s.Down(vk::Left);
    s.Step();
    s.Down(vk::Right);
    s.Step();
    s.Up(vk::Left);
    s.Up(vk::Right);
    s.Step();
    EXPECT_EQ(s.rt.players.count, 2);
    EXPECT_FALSE(s.Knight(3));
    s.Tap(vk::Down);
    EXPECT_EQ(s.Focus(), "bot_partners");
}

TEST(SelectJoin, APadJoinsByAOrStartUnlessPlayerOneUsedItAndLeavesByB) {
    Select s;
    s.rt.input.PadAdd(1);
    s.rt.input.PadAdd(2);
    s.rt.input.PadAdd(3);
    s.Step();
    // Pad 1 steps player 1's character first: it is player 1's, and its A is the joust's.
    const int skin = s.Knight(1)->skin;
    s.TapPad(PadButton::DpRight, 1);
    EXPECT_NE(s.Knight(1)->skin, skin);
    EXPECT_EQ(s.rt.players.count, 1);
    // Pad 2's A and pad 3's Start join; neither starts the joust nor moves the focus.
    s.TapPad(PadButton::A, 2);
    s.TapPad(PadButton::Start, 3);
    ASSERT_EQ(s.rt.players.count, 3);
    EXPECT_EQ(s.rt.players.Of(2)->device, Device::Pad2);
    EXPECT_EQ(s.rt.players.Of(3)->device, Device::Pad3);
    EXPECT_FALSE(s.GameObj()->started);
    // A partner's pad moves its own knight's character, not player 1's focus.
    s.TapPad(PadButton::DpDown, 2);
    EXPECT_EQ(s.Focus(), "joust");
    // Pad 2's B: player 2 leaves, and nobody goes back to the title.
    s.TapPad(PadButton::B, 2);
    EXPECT_EQ(s.rt.players.count, 2);
    EXPECT_FALSE(s.Knight(2));
    EXPECT_EQ(s.rt.world.Room(), "Room1");
    // Player 1's A on JOUST starts the match of the two.
    s.TapPad(PadButton::A, 1);
    ASSERT_TRUE(s.GameObj()->started);
    EXPECT_EQ(s.GameObj()->players, 2);
}

TEST(SelectJoin, ALockedCharacterHoldsTheJoustBackAndTheChoicesAreRemembered) {
    Select s;
    s.Tap(vk::Letter('U'));
    oPlayer* p2 = s.Knight(2);
    ASSERT_TRUE(p2);
    // Player 2 steps on until a locked character: JOUST cannot be used.
    for (int i = 0; i < 16 && Globals::Set(s.rt.g.skinunlocked[size_t(p2->skin)]); ++i) s.Tap(vk::Letter('K'));
    ASSERT_FALSE(Globals::Set(s.rt.g.skinunlocked[size_t(p2->skin)]));
    EXPECT_FALSE(s.GameObj()->checkplayerunlocks);
    s.Tap(vk::Enter);
    EXPECT_FALSE(s.GameObj()->started) << "a locked character cannot be taken into the joust";
    // Back onto an unlocked one, and the joust starts.
    while (!Globals::Set(s.rt.g.skinunlocked[size_t(p2->skin)])) s.Tap(vk::Letter('H'));
    const int chosen = p2->skin;
    EXPECT_NE(chosen, s.Knight(1)->skin);
    s.Tap(vk::Enter);
    ASSERT_TRUE(s.GameObj()->started);
    EXPECT_EQ(s.rt.settings.partnerCharacters[0], chosen) << "player 2's character is kept in the settings";
    EXPECT_EQ(s.rt.g.lastskin1, s.Knight(1)->skin);
}

TEST(SelectJoin, TheRememberedCharacterComesBackWhenFree) {
    Select s;
    s.rt.settings.partnerCharacters[0] = kSireHogster;
    s.Tap(vk::Letter('U'));
    ASSERT_TRUE(s.Knight(2));
    EXPECT_EQ(s.Knight(2)->skin, kSireHogster);
}

TEST(SelectJoin, TheBotPartnersControlAddsBotsUpToTheFreeSeats) {
    Select s;
    s.Tap(vk::Letter('U'));  // a human partner: two seats are left for bots
    const FocusRect b = BotPartnersBox(s.rt.world.screenW, s.rt.world.screenH);
    auto click = [&] { s.ClickBox(b); };
    const int expected[] = {1, 2, 0};
    for (int want : expected) {
        click();
        EXPECT_EQ(s.rt.players.BotPartners(), want);
        EXPECT_EQ(s.rt.settings.botPartners, want);
        EXPECT_EQ(s.rt.world.Count<oPlayer>(), 2 + want);
    }
    // With the seats full of bots a human still joins, in a bot's place.
    click();
    click();
    s.Tap(vk::Up);
    EXPECT_EQ(s.rt.players.count, 4);
    EXPECT_TRUE(s.rt.players.Uses(Device::Keyboard2));
    EXPECT_EQ(s.rt.players.BotPartners(), 1);
}

TEST(SelectJoin, APartnersStartPausesAndItsPadDrivesThePause) {
    Select s;
    s.rt.input.PadAdd(2);
    s.Step();
    s.TapPad(PadButton::A, 2);
    ASSERT_EQ(s.rt.players.count, 2);
    s.Tap(vk::Enter);
    ASSERT_TRUE(s.GameObj()->started);
    s.Step(30);
    s.TapPad(PadButton::Start, 2);
    ASSERT_TRUE(Globals::Set(s.rt.g.pause)) << "a partner's Start pauses";
    EXPECT_EQ(s.rt.menuFocus.screen, "pause");
    const std::string first = s.Focus();
    EXPECT_EQ(s.rt.menuFocus.player, 1);
    s.TapPad(PadButton::DpLeft, 2);
    EXPECT_NE(s.Focus(), first) << "the partner's pad moves the pause's focus";
    EXPECT_EQ(s.rt.menuFocus.player, 2) << "and the focus is player 2's";
    EXPECT_EQ(TraceState(s.rt, FrameReport{})["focus"]["player"], 2) << "as the trace says";
    s.Tap(vk::Right);
    EXPECT_EQ(s.Focus(), first);
    EXPECT_EQ(s.rt.menuFocus.player, 1) << "player 1's key takes it back";
    s.TapPad(PadButton::A, 2);
    EXPECT_FALSE(Globals::Set(s.rt.g.pause)) << "and uses it: resumed";
}

// A partner holding its keys down is no held direction of player 1's: the
// menu's repeat moves player 1's focus only for what player 1 holds.
TEST(SelectJoin, APartnersHeldKeysRepeatNothingInPlayerOnesMenu) {
    Select s;
    s.Tap(vk::Up);  // slot 2 joins by its flap
    ASSERT_EQ(s.rt.players.count, 2);
    ASSERT_EQ(s.Focus(), "joust");
    s.Down(vk::Down);  // slot 2's ability, held well past the repeat's delay
    s.Step(3 * MenuRepeat::kDelayFrames);
    s.Up(vk::Down);
    s.Step();
    EXPECT_EQ(s.Focus(), "joust");
    // The same hold by player 1 (the arrows are its own while no partner has them) does repeat.
    Select alone;
    alone.Down(vk::Down);
    alone.Step(3 * MenuRepeat::kDelayFrames);
    alone.Up(vk::Down);
    alone.Step();
    EXPECT_NE(alone.Focus(), "joust");
    EXPECT_NE(alone.Focus(), "bot_partners") << "held, the arrow steps on past the first control below JOUST";
}

// "Knights joust each other" on the select screen: a control below the bot
// partners' while partners play (none alone), reached by player 1's keys,
// used by Space, the pad's A or a click, kept in the settings.
TEST(SelectJoin, TheJoustEachOtherOptionIsAControlWhilePartnersPlay) {
    Select alone;
    alone.Tap(vk::Letter('S'));
    ASSERT_EQ(alone.Focus(), "bot_partners");
    alone.Tap(vk::Letter('S'));
    EXPECT_NE(alone.Focus(), "joust_each_other") << "alone, there is no one to joust";

    Select s;
    s.Tap(vk::Letter('U'));  // slot 3 joins
    ASSERT_EQ(s.rt.players.count, 2);
    ASSERT_FALSE(s.rt.settings.joustEachOther);
    s.Tap(vk::Letter('S'));
    s.Tap(vk::Letter('S'));
    ASSERT_EQ(s.Focus(), "joust_each_other");
    s.Tap(vk::Space);
    EXPECT_TRUE(s.rt.settings.joustEachOther);
    EXPECT_EQ(s.Focus(), "joust_each_other");
    s.rt.menuPads |= 1u;  // pad 1 was player 1's in the menus
    s.rt.input.PadAdd(1);
    s.Step();
    s.TapPad(PadButton::A, 1);
    EXPECT_EQ(s.rt.players.count, 2);
    EXPECT_FALSE(s.rt.settings.joustEachOther) << "the pad's A uses it too";
    EXPECT_FALSE(s.GameObj()->started);
    s.ClickBox(JoustEachOtherBox(s.rt.world.screenW, s.rt.world.screenH));
    EXPECT_TRUE(s.rt.settings.joustEachOther) << "and a click";
    // The option is what the joust reads, and what the next start reads back.
    s.Tap(vk::Enter);
    EXPECT_TRUE(s.GameObj()->started);
    EXPECT_TRUE(s.rt.settings.joustEachOther);
}

// Alone, the trace's focus names no player: one player's lines stay as they were.
TEST(SelectJoin, AloneTheTracesFocusNamesNoPlayer) {
    Select s;
    s.Tap(vk::Letter('W'));
    const nlohmann::json f = TraceState(s.rt, FrameReport{})["focus"];
    EXPECT_EQ(f["screen"], "select");
    EXPECT_FALSE(f.contains("player"));
}
