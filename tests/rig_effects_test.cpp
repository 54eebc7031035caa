// The knight's rig and the short-lived effects.
#include "fx/effects.h"
#include "fx/rig.h"
#include "fx/shake.h"
#include "sim.h"

// The generator has a fixed seed, so 300 updates end the same way on every run. The feet come to
// rest 30 px either side of x 100 and at 200 - 25 = 175.
TEST(Rig, SettlesAtRest) {
    Rig r;
    RigInit(r, 100, 200);
    Rng rng(1);
    for (int i = 0; i < 300; ++i) RigUpdate(r, RigMotion{100, 200, 0, 0, 1, true}, rng);
    EXPECT_NEAR(r.drawbodyy, 205, 0.05) << "the body 5 px below the knight";
    EXPECT_NEAR(r.drawfeet1x, 130, 1e-6);
    EXPECT_NEAR(r.drawfeet2x, 70, 1e-6);
    EXPECT_NEAR(r.drawfeet1y, 175, 1e-6);
    EXPECT_NEAR(r.drawlanceangle, 0, 3);
}

TEST(Rig, LandingSpringDecays) {
    Rig r;
    RigInit(r, 0, 0);
    RigLandingDip(r, 10, 1);
    EXPECT_EQ(r.drawbodyspring, 15);
    Rng rng(1);
    r.drawheadlookingtimer = 1e9;  // no glance this frame
    // One update keeps nine tenths of the spring: 15 becomes 13.5.
    RigUpdate(r, RigMotion{0, 0, 0, 0, 1, true}, rng);
    EXPECT_NEAR(r.drawbodyspring, 13.5, 1e-9);
}

TEST(Rig, TurningSnapsThePlayerLance) {
    Rig r;
    RigInit(r, 0, 0);
    // The snap leaves the angle 30 short of its target, 150 against 180, so later updates still
    // have a way to turn.
    RigSnapFacing(r, -1);
    EXPECT_EQ(r.drawlanceangle, 150);
    EXPECT_EQ(r.drawlanceangletarget, 180);
}

TEST(Effects, FadeAndRemovalTiming) {
    Sim s;
    s.Enter();
    s.Step();
    auto* e = MakeEffect(s.rt, 100, 100, 0, SPR(sFeather));
    e->timer = 0;
    e->alphafadeout = 0.25;
    // The handle is taken while the effect lives, because e must not be read once the world has
    // removed it. Alpha goes 0.75, 0.5, 0.25 over three steps, and the fourth removes it.
    Handle h = s.rt.world.HandleOf(e);
    s.Step();
    EXPECT_NEAR(e->image_alpha, 0.75, 1e-9) << "a zero countdown fades on its first frame";
    s.Step(2);
    ASSERT_NE(s.rt.world.Get(h), nullptr);
    s.Step();
    EXPECT_EQ(s.rt.world.Get(h), nullptr);
}

TEST(Effects, ShakeSequenceOfTwenty) {
    double r = 20;
    EXPECT_EQ(ShakeStep(r), 4);
    EXPECT_EQ(ShakeStep(r), 6);
    EXPECT_NEAR(ShakeStep(r), 17.0 / 3, 1e-9);
    // Three calls came before and these make 19, so the one below is the twentieth.
    for (int i = 0; i < 16; ++i) ShakeStep(r);
    EXPECT_EQ(ShakeStep(r), 0);
}

TEST(Effects, WalkingDustWindows) {
    struct Case { double phase; bool puff; };
    for (Case c : {Case{180, true}, Case{-180, true}, Case{0, true}, Case{195, false}, Case{350, false},
                   Case{540, true}}) {
        Sim s;
        s.Enter();
        s.Step();
        int before = 0;
        // World effects are counted before and after, since the step above may have made some of
        // its own.
        s.rt.world.With<oGenericFadeoutEffect>([&](oGenericFadeoutEffect& e) { before += !e.GUI; });
        double fc = c.phase;
        WalkingDust(*s.Player(), fc, 1);
        int after = 0;
        s.rt.world.With<oGenericFadeoutEffect>([&](oGenericFadeoutEffect& e) { after += !e.GUI; });
        EXPECT_EQ(after - before, c.puff ? 1 : 0) << c.phase;
    }
}

TEST(Effects, TrailDotGoneAfter34Frames) {
    Sim s;
    s.Enter();
    auto* t = s.rt.world.Create<oTrail>(0, 0, 0);
    Handle h = s.rt.world.HandleOf(t);
    // The trail must age during a pause too, so all 34 steps run with it on.
    s.rt.g.pause = 1;
    s.Step(33);
    EXPECT_NE(s.rt.world.Get(h), nullptr);
    s.Step(1);
    EXPECT_EQ(s.rt.world.Get(h), nullptr);
}
