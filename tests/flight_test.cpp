// The player knight's flight: the figures a player feels in the hands.
#include <cmath>

#include "core/vk.h"
#include "roster/skins.h"
#include "sim.h"

namespace {
constexpr int kD = vk::Letter('D');
constexpr int kW = vk::Letter('W');

// A knight in open air above the left lava pool, where nothing is in the way.
oPlayer* Airborne(Sim& s, double x, double y) {
    oPlayer* p = s.Player();
    p->x = x;
    p->y = y;
    p->xx = p->yy = 0;
    MoveXDrawVars(p->rig, x);
    MoveYDrawVars(p->rig, y);
    return p;
}
}  // namespace

TEST(Flight, GroundSpeedSettlesAtEight) {
    Sim s;
    s.Enter();
    s.Step(30);
    oPlayer* p = s.Player();
    p->x = 600;
    s.Down(kD);
    s.Step(40);
    double x0 = p->x;
    s.Step(1);
    EXPECT_TRUE(p->touchground);
    EXPECT_NEAR(p->x - x0, 8.0, 1e-3);
}

TEST(Flight, AirSpeedIsHeldAtTheCapPlusOneStep) {
    Sim s;
    s.Enter();
    s.Step(5);
    oPlayer* p = Airborne(s, 900, 560);
    p->xx = 10;
    s.Down(kD);
    s.Step(10);
    double x0 = p->x;
    s.Step(1);
    EXPECT_FALSE(p->touchground);
    EXPECT_NEAR(p->x - x0, 10.3, 1e-3);
}

TEST(Flight, LongFallSettlesNearFourteen) {
    Sim s;
    s.Enter();
    s.Step(5);
    oPlayer* p = Airborne(s, 90, 300);
    s.Step(60);
    ASSERT_EQ(p->egglives, 5) << "still falling";
    EXPECT_NEAR(p->yy, 14.125, 0.05);
}

TEST(Flight, FlapFromRestLiftsAbout85Pixels) {
    Sim s;
    s.Enter();
    s.Step(60);
    oPlayer* p = s.Player();
    ASSERT_TRUE(p->touchground);
    double y0 = p->y, top = p->y;
    s.Press(kW);
    for (int i = 0; i < 40; ++i) {
        s.Step();
        top = std::min(top, p->y);
    }
    EXPECT_NEAR(y0 - top, 85.5, 0.5);
    EXPECT_GE(s.Count("snFly1") + s.Count("snFly2") + s.Count("snFly3"), 1);
}

TEST(Flight, HoldingUpFlapsOnce) {
    Sim s;
    s.Enter();
    s.Step(60);
    s.Down(kW);
    s.Step(120);
    int flaps = s.Count("snFly1") + s.Count("snFly2") + s.Count("snFly3");
    EXPECT_EQ(flaps, 1);
}

TEST(Flight, SuperFlapWindowAfterLanding) {
    // A flap pressed on the k-th frame after a landing: a super flap while the
    // spring timer still runs (7 frames), a normal one from the 8th.
    for (int k : {1, 7, 8}) {
        Sim s;
        s.Enter();
        s.Step(60);
        oPlayer* p = s.Player();
        // Drop from a little height and wait for the landing frame.
        p->y -= 60;
        MoveYDrawVars(p->rig, p->y);
        int guard = 0;
        while (!(p->springjumptimer == p->springjumptimerdef) && guard++ < 100) s.Step();
        ASSERT_LT(guard, 100);
        s.Step(k - 1);
        s.Press(kW);
        double expected = k <= 7 ? -9 * 2.7 : -9;
        EXPECT_NEAR(p->yy, expected + p->grav, 1e-9) << "k=" << k;
    }
}

TEST(Flight, EveryFlapCloseAboveTheBottomIsASuperFlap) {
    // A flap in the air, long after any landing, this far above the arena's
    // bottom edge: super (2.7 flaps) within 50 px for Chicken Hop and "all".
    struct Case { int character; double above, yy; };
    for (Case c : {Case{kSireRouge, 49, -9 * 2.7}, Case{kSireRouge, 50, -9}, Case{kSireRouge, 300, -9},
                   Case{kJoustChampion, 49, -8.5 * 2.7}, Case{kPrincessPink, 49, -8.5}}) {
        Sim s;
        s.rt.g.lastskin1 = c.character;
        s.Enter();
        s.Step(5);
        oPlayer* p = Airborne(s, 90, s.rt.world.RoomHeight() - c.above);
        p->springjumptimer = 0;
        s.Press(kW);
        EXPECT_NEAR(p->yy, c.yy + p->grav, 1e-9) << p->playername << " " << c.above << " px above";
    }
}

TEST(Flight, StandingStillMakesNoLandingSound) {
    Sim s;
    s.Enter();
    s.Step(40);
    s.sounds.clear();
    s.Step(120);
    EXPECT_EQ(s.Count("snLand"), 0);
}

TEST(Flight, WrapsAroundWithoutTheDrawingSweeping) {
    Sim s;
    s.Enter();
    s.Step(5);
    const double W = s.rt.world.RoomWidth();
    oPlayer* p = Airborne(s, W + 55, 600);
    s.Down(kD);
    int guard = 0;
    while (p->x > 0 && guard++ < 10) s.Step();
    EXPECT_LT(guard, 10);
    EXPECT_LT(p->x, 0);
    EXPECT_GT(p->x, -60);
    // Every drawn part jumped with the knight.
    EXPECT_LT(std::fabs(p->rig.drawbodyx - p->x), 20);
    EXPECT_LT(std::fabs(p->rig.drawlancex - p->x), 40);
}

TEST(Flight, AWrapLandsSixtyPixelsBeyondTheOtherEdge) {
    // A knight at rest in the air, so that the frame moves it no further
    // than the wrap does; more than 60 px beyond an edge it is 60 px beyond the other.
    struct Case { double from, to; };
    Sim room;
    room.Enter();
    const double W = room.rt.world.RoomWidth();
    for (Case c : {Case{W + 61, -60}, Case{W + 60.5, -60}, Case{-61, W + 60}, Case{-60.5, W + 60},
                   Case{W + 60, W + 60}, Case{-60, -60}}) {
        Sim s;
        s.Enter();
        s.Step(5);
        oPlayer* p = Airborne(s, c.from, 600);
        s.Step();
        EXPECT_EQ(p->x, c.to) << c.from;
    }
}

TEST(Flight, CeilingAndPullNearTheTop) {
    Sim s;
    s.Enter();
    s.Step(5);
    oPlayer* p = Airborne(s, 1200, -150);
    p->yy = -40;
    s.Step();
    EXPECT_GE(p->y, -200 - 1e-9);
    // The pull is 0 at y 200, 2.7 at 0 and 5.4 at -200 on top of gravity.
    p = Airborne(s, 1200, 0);
    s.Step();
    EXPECT_NEAR(p->yy, 0.45 + 2.7, 1e-9);
    p = Airborne(s, 1200, 200);
    s.Step();
    EXPECT_NEAR(p->yy, 0.45, 1e-9);
}

TEST(Flight, DefeatedMoreThan100PixelsBelowTheBottom) {
    Sim s;
    s.Enter();
    s.Step(5);
    const double H = s.rt.world.RoomHeight();
    oPlayer* p = Airborne(s, 90, H + 60);
    p->yy = 1;
    int frames = 0;
    while (p->egglives == 5 && frames < 40) {
        double before = p->y;
        s.Step();
        ++frames;
        if (p->egglives == 5) {
            EXPECT_LE(before, H + 100 + 20);
        }
    }
    EXPECT_EQ(p->egglives, 4);
    EXPECT_TRUE(p->respawningoutofbounds);
    EXPECT_LT(p->y, -1990) << "hangs high above the arena";
    EXPECT_EQ(s.Count("snPlayerBeaten"), 1);
}

TEST(Flight, RespawnFallCannotFlapUntilInside) {
    Sim s;
    s.Enter();
    s.Step(5);
    oPlayer* p = Airborne(s, 1200, -2000);
    p->respawningoutofbounds = true;
    s.sounds.clear();
    int frames = 0;
    while (p->y < 0 && frames < 400) {
        s.Press(kW);
        ++frames;
    }
    EXPECT_EQ(s.Count("snFly1") + s.Count("snFly2") + s.Count("snFly3"), 0);
    EXPECT_NEAR(frames, 157, 3);
}

TEST(Flight, OnScreenKeysDriveTheKnight) {
    Sim s;
    s.Enter();
    s.Step(30);
    oPlayer* p = s.Player();
    double x0 = p->x;
    // Hold the pointer down on the left touch key (bottom left corner) of a
    // touch screen (the touch keys are shown once a touch is seen).
    s.rt.input.NoteTouch();
    s.rt.input.MoveTo(100.0 / s.rt.world.screenW, (s.rt.world.screenH - 100) / s.rt.world.screenH);
    s.rt.input.MouseDown(0);
    s.Step(20);
    EXPECT_LT(p->x, x0 - 50);
    EXPECT_EQ(p->dir, -1);
    EXPECT_EQ(p->virt_key_a_pressed, 1);
}
