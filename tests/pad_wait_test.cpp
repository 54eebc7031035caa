// A partner's pad unplugged mid-joust, on the real world: the match pauses,
// the knight waits (held still, touched by nothing, hunted by no one, its
// lives kept) until the pad is back or another device takes its seat from
// the pause.
#include "core/vk.h"
#include "enemy/enemy.h"
#include "match/take_over.h"
#include "player/knights.h"
#include "roster/skins.h"
#include "sim.h"

namespace {
// Player 1 on the keyboard, player 2 on pad 2 (joined by A), the joust on,
// nothing spawning.
struct PadPartner : Sim {
    PadPartner() : Sim(true) {
        for (int s : {kSireRouge, kSireSkyler, kSireHelmstadt}) rt.g.skinunlocked[size_t(s)] = 1;
        Enter();
        Step(3);
        rt.input.PadAdd(2);
        Step();
        TapPad(PadButton::A, 2);
        Tap(vk::Enter);
        Step(30);
        rt.world.With<oEnemySpawner>([&](oEnemySpawner& s) { rt.world.Destroy(&s); });
        rt.world.With<oEnemy>([&](oEnemy& e) { rt.world.Destroy(&e); });
        Step();
    }
    bool Paused() const { return Globals::Set(rt.g.pause); }
    oPlayer* Knight(int n) { return PlayerKnight(rt.world, n); }
    // Unplugs pad 2: the match pauses; Escape resumes it with the pad still gone.
    void Unplug() {
        rt.input.PadRemove(2);
        Step();
        ASSERT_TRUE(Paused()) << "an unplugged pad pauses the joust";
        ASSERT_TRUE(Waits(*Knight(2)));
        EXPECT_NE(WaitingLine(*GameObj()).find("P2"), std::string::npos) << "the pause says who waits";
    }
};
}  // namespace

TEST(PadWait, TheKnightWaitsUntouchedAndFliesAgainWhenItsPadComesBack) {
    PadPartner s;
    ASSERT_EQ(s.rt.players.count, 2);
    ASSERT_TRUE(s.GameObj()->started);
    oPlayer* two = s.Knight(2);
    ASSERT_TRUE(two);
    // High in the air, where a knight that flies nothing would fall into the lava.
    two->x = 1200;
    two->y = 200;
    two->xx = two->yy = 0;
    s.Unplug();
    s.Tap(vk::Escape);
    ASSERT_FALSE(s.Paused());
    const int lives = two->egglives;
    s.Step(300);
    EXPECT_EQ(two->x, 1200);
    EXPECT_EQ(two->y, 200) << "held still, not falling";
    EXPECT_EQ(two->egglives, lives);
    // An enemy knight right beside it, far nearer than player 1: it hunts player 1,
    // and flying into the waiting knight does nothing to it.
    oEnemy* e = s.rt.world.Create<oEnemy>(1210, 200, 1);
    e->insidebounds = true;
    EXPECT_EQ(NearestPlayerKnight(s.rt.world, *e), s.Knight(1));
    // Player 1 put onto it: no bump, no joust.
    s.rt.world.Destroy(e);
    oPlayer* one = s.Knight(1);
    one->x = 1200;
    one->y = 200;
    one->xx = one->yy = 0;
    s.Step();
    EXPECT_EQ(KnightTouching(s.rt.world, *one, one->x, one->y + 1), nullptr);
    EXPECT_EQ(two->x, 1200);
    EXPECT_EQ(two->egglives, lives);
    one->x = 600;
    // Its pad back: the same seat, the knight flies by it again.
    s.rt.input.PadAdd(2);
    s.Step();
    EXPECT_FALSE(Waits(*two));
    EXPECT_EQ(s.rt.players.Of(2)->device, Device::Pad2);
    s.Step(5);
    ASSERT_FALSE(s.Paused());
    EXPECT_GT(two->y, 200) << "it falls again";
    s.TapPad(PadButton::A, 2);
    EXPECT_LT(two->yy, 0) << "and flaps by its pad's A";
}

TEST(PadWait, AnotherDeviceTakesTheSeatOverFromThePause) {
    struct Case {
        const char* how;
        Device taker;
        PadButton button;  // on pad 3
    };
    const Case cases[] = {{"keyboard slot 3's flap key", Device::Keyboard3, PadButton::A},
                          {"pad 3's A", Device::Pad3, PadButton::A},
                          {"pad 3's Start", Device::Pad3, PadButton::Start}};
    for (const Case& c : cases) {
        PadPartner s;
        s.rt.input.PadAdd(3);
        s.Step();
        s.Unplug();
        const std::string focus = s.rt.menuFocus.control;
        const int lives = s.Knight(2)->egglives;
        if (c.taker == Device::Keyboard3) s.Tap(vk::Letter('U'));
        else s.TapPad(c.button, 3);
        EXPECT_EQ(s.rt.players.Of(2)->device, c.taker) << c.how;
        EXPECT_FALSE(Waits(*s.Knight(2))) << c.how;
        EXPECT_TRUE(s.Paused()) << c.how << ": the taking press does nothing else";
        EXPECT_EQ(s.rt.menuFocus.control, focus) << c.how;
        EXPECT_EQ(s.Knight(2)->egglives, lives) << c.how;
        EXPECT_TRUE(WaitingLine(*s.GameObj()).empty()) << c.how;
        s.Tap(vk::Escape);
        ASSERT_FALSE(s.Paused());
        // The new device flies the knight.
        s.Step(5);
        if (c.taker == Device::Keyboard3) s.Tap(vk::Letter('U'));
        else s.TapPad(PadButton::A, 3);
        EXPECT_LT(s.Knight(2)->yy, 0) << c.how << " flaps the knight";
        // The old pad plugged in again is not playing any more.
        s.rt.input.PadAdd(2);
        s.Step();
        EXPECT_FALSE(s.rt.players.Uses(Device::Pad2)) << c.how;
    }
}

TEST(PadWait, PlayerOnesPadAndAPlayingDeviceTakeNothingOver) {
    PadPartner s;
    // Pad 1, used in the menus (player 1's), and slot 3 after it joined as player 3.
    s.rt.menuPads |= 1u;
    s.rt.input.PadAdd(1);
    s.Step();
    s.rt.players.Join(Device::Keyboard3);
    s.Unplug();
    s.Tap(vk::Letter('U'));
    EXPECT_EQ(s.rt.players.Of(2)->device, Device::Pad2);
    s.TapPad(PadButton::A, 1);
    EXPECT_EQ(s.rt.players.Of(2)->device, Device::Pad2);
    EXPECT_TRUE(Waits(*s.Knight(2)));
}
