// Start-up defaults, key bindings, the numeric helpers and the frame model.
#include "core/mathx.h"
#include "core/rng.h"
#include "core/vk.h"
#include "enemy/enemy.h"
#include "fx/effects.h"
#include "scene/camera.h"
#include "scene/dressing.h"
#include "sim.h"

// Checks default globals, angle helpers and the random source directly, and the frame loop through
// a fresh Sim for each test that needs a running game. In those tests Enter sets up the match, so
// it comes before any lookup of the player or of world objects, and Step then advances the frames.
// The tests change globals, keys or objects through the shared runtime between steps and read back
// what the frame did to them.
TEST(Globals, FirstRunDefaults) {
    Globals g;
    StartGame(g);
    for (int i = 0; i < Globals::kRosterSize; ++i) EXPECT_EQ(Globals::Set(g.skinunlocked[size_t(i)]), i < 2) << i;
    for (double b : g.charbeat) EXPECT_FALSE(Globals::Set(b));
    EXPECT_TRUE(Globals::Set(g.music));
    EXPECT_TRUE(Globals::Set(g.choosecharacter));
    EXPECT_FALSE(Globals::Set(g.handicap) || Globals::Set(g.easymode) || Globals::Set(g.singleplayerheal));
    // These are virtual key codes: 65 and 83 are the letters A and S, 38 is the up arrow and 75 is
    // K.
    EXPECT_EQ(g.slots[0].left, 65);
    EXPECT_EQ(g.slots[0].down, 83);
    EXPECT_EQ(g.slots[1].up, 38);
    EXPECT_EQ(g.slots[2].right, 75);
    // Slot 4 has keys of its own, the keypad's 4, 6, 8 and 5, not slot 3's again.
    EXPECT_EQ(g.slots[3], (KeySlot{100, 102, 104, 101}));
}

TEST(Globals, GetPlayerInputIgnoresUnknownSlots) {
    Sim s;
    s.Enter();
    oPlayer* p = s.Player();
    // Slots count from 1 here, so 2 reads slots[1], the arrow keys. That gives the knight known
    // bindings which the calls with 0 and 5, just outside 1 to 4, must leave alone.
    GetPlayerInput(*p, 2);
    EXPECT_EQ(p->left, vk::Left);
    for (int slot : {0, 5}) {
        GetPlayerInput(*p, slot);
        EXPECT_EQ(p->left, vk::Left) << slot;
        EXPECT_EQ(p->down, vk::Down) << slot;
    }
}

TEST(Math, AngleHelpers) {
    struct Case { double a, b, want; };
    // The result is a minus b wrapped into -180 up to but not including 180: 10 - 350 = -340
    // becomes 20, and an exact half turn comes out as -180 from either side.
    for (Case c : {Case{10, 350, 20}, Case{350, 10, -20}, Case{180, 0, -180}, Case{0, 180, -180},
                   Case{720 + 5, 0, 5}}) {
        EXPECT_NEAR(mathx::AngleDifference(c.a, c.b), c.want, 1e-9) << c.a << " " << c.b;
    }
    // Screen y grows downwards, so 90 degrees, straight up, gives a negative y.
    EXPECT_NEAR(mathx::LengthdirY(10, 90), -10, 1e-9);
    EXPECT_NEAR(mathx::PointDirection(0, 0, 0, -5), 90, 1e-9);
    // The remainder keeps the sign of its input: -370 gives -10, not 350.
    EXPECT_EQ(mathx::Mod360(-370), -10);
}

TEST(Rng, SameSeedSameSequence) {
    Rng a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        double x = a.Range(-5, 5);
        EXPECT_EQ(x, b.Range(-5, 5));
        EXPECT_GE(x, -5);
        EXPECT_LT(x, 5);
        // Two seeds may agree on a single draw, so one difference in the hundred is enough.
        differs |= x != c.Range(-5, 5);
    }
    EXPECT_TRUE(differs);
}

TEST(FrameModel, PauseStopsUpdatesButNotAnimation) {
    Sim s;
    s.Enter();
    s.Step(10);
    auto* dust = MakeEffect(s.rt, 500, 500, 0, SPR(sDust));
    dust->image_speed = 0.3;
    dust->playanimationanderase = true;
    // With fading off, the end of the animation is what is left to remove the puff.
    dust->fadeout = false;
    dust->yy = 1;
    // The puff is gone by the end of the test, so its removal is checked through a handle; the raw
    // pointer is read only after the handle has been found live.
    Handle h = s.rt.world.HandleOf(dust);
    oEgg* egg = DropEgg(s.rt, 1200, 300, 0, false);
    double eggY = egg->y;
    oPlayer* p = s.Player();
    // Lifted off its resting place, the knight would fall if its update still ran.
    p->y -= 100;
    double py = p->y;
    s.rt.g.pause = 1;
    s.Step(3);
    EXPECT_EQ(p->y, py) << "the knight is frozen";
    ASSERT_NE(s.rt.world.Get(h), nullptr);
    EXPECT_EQ(dust->y, 500) << "the puff does not drift";
    EXPECT_EQ(egg->y, eggY) << "a falling egg stays where it is";
    s.Step(40);
    EXPECT_EQ(s.rt.world.Get(h), nullptr) << "but its animation ends and it is gone";
}

TEST(FrameModel, WhatKeepsRunningWhilePaused) {
    Sim s;
    s.Enter();
    // The long run-up gives the match time to produce an enemy, a trail dot and a lava bubble,
    // which the assertion below requires.
    s.Step(300);
    oEnemy* e = s.rt.world.First<oEnemy>();
    oEnemySpawner* sp = s.rt.world.First<oEnemySpawner>();
    oCamara* cam = s.rt.world.First<oCamara>();
    oTrail* dot = s.rt.world.First<oTrail>();
    oLavaBubble* bubble = s.rt.world.First<oLavaBubble>();
    oCrowd* crowd = s.rt.world.First<oCrowd>();
    ASSERT_TRUE(e && sp && cam && dot && bubble && crowd);
    const double ex = e->x, ey = e->y, spawn = sp->timer, camY = cam->y, cheer = crowd->cheertimer;
    const double dotScale = dot->image_xscale, bubbleTimer = bubble->timer;
    // A trail dot or a bubble may run out and be removed meanwhile: held by handle.
    const Handle dotH = s.rt.world.HandleOf(dot), bubbleH = s.rt.world.HandleOf(bubble);
    const size_t shown = size_t(s.Player()->skin);
    const bool unlocked = Globals::Set(s.rt.g.skinunlocked[shown]);
    s.rt.g.pause = 1;
    s.rt.g.debug = 1;
    s.Press(vk::Letter('T'));
    s.Step(2);
    EXPECT_EQ(e->x, ex);
    EXPECT_EQ(e->y, ey);
    EXPECT_EQ(sp->timer, spawn);
    EXPECT_EQ(cam->y, camY);
    EXPECT_EQ(crowd->cheertimer, cheer) << "the crowd stops cheering";
    const oTrail* dotNow = s.rt.world.Get<oTrail>(dotH);
    const oLavaBubble* bubbleNow = s.rt.world.Get<oLavaBubble>(bubbleH);
    EXPECT_TRUE(!dotNow || dotNow->image_xscale < dotScale) << "trail dots shrink on";
    EXPECT_TRUE(!bubbleNow || bubbleNow->timer != bubbleTimer) << "lava bubbles pop on";
    // Compared with the state read before the pause, so the check holds whether the character
    // began locked or unlocked.
    EXPECT_NE(Globals::Set(s.rt.g.skinunlocked[shown]), unlocked) << "the knight's debug unlock toggle works";
    s.Press(vk::Escape);
    EXPECT_FALSE(Globals::Set(s.rt.g.pause)) << "the controller's pause toggle works while paused";
    s.Step();
    EXPECT_NE(e->x, ex) << "and the knights fly on";
}

// A probe object that notes whether the gameplay random source is locked
// during its update and its draw.
struct RngProbe : Object {
    static constexpr Cls kClass = Cls::oFondo;
    // Both flags start at the opposite of what the test expects, so an update or draw that never
    // ran would fail it.
    bool lockedInUpdate = true, lockedInDraw = false;
    bool drawFromIt = false;
    void Update() override { lockedInUpdate = rt->rng.Locked(); }
    void Draw() override {
        lockedInDraw = rt->rng.Locked();
        if (drawFromIt) rt->rng.Unit();
    }
};

TEST(FrameModel, GameplayRandomSourceIsLockedWhileDrawing) {
    Sim s;
    s.Enter();
    auto* probe = s.rt.world.Create<RngProbe>(0, 0, 0);
    s.Step();
    EXPECT_FALSE(probe->lockedInUpdate);
    EXPECT_TRUE(probe->lockedInDraw);
    EXPECT_FALSE(s.rt.rng.Locked()) << "unlocked again after the draws";
}

TEST(FrameModelDeathTest, DrawingFromTheGameplaySourceStopsADebugBuild) {
#ifdef NDEBUG
    GTEST_SKIP() << "the lock is checked in debug builds";
#else
    Sim s;
    s.Enter();
    s.rt.world.Create<RngProbe>(0, 0, 0)->drawFromIt = true;
    // The statement runs in a child process, so the abort does not end the test run; the text must
    // match what the child prints to stderr.
    EXPECT_DEATH(s.Step(), "drawn from while drawing");
#endif
}

TEST(World, RemovalDuringAVisitIsSafeAndHandlesExpire) {
    Sim s;
    s.Enter();
    std::vector<Handle> hs;
    for (int i = 0; i < 10; ++i) hs.push_back(s.rt.world.HandleOf(MakeEffect(s.rt, i, 0, 0, -1)));
    int visited = 0;
    s.rt.world.With<oGenericFadeoutEffect>([&](oGenericFadeoutEffect& e) {
        // Each visited effect makes another, so a visit that also reached new objects would never
        // end.
        ++visited;
        s.rt.world.Destroy(&e);
        MakeEffect(s.rt, 0, 0, 0, -1);  // created during the visit: not visited
    });
    EXPECT_GE(visited, 10);
    // The replacements made meanwhile must not be reachable through the old handles either.
    for (Handle h : hs) EXPECT_EQ(s.rt.world.Get(h), nullptr);
}

namespace {
// A type of a class that is not the class's own (it keeps its parent's class).
struct CountingCrowd : oCrowd {
    int updates = 0;
    // The base update is not called, so this count rises only through the override.
    void Update() override { ++updates; }
};
}  // namespace

// The frame loop calls a run of objects of one class through the class's own
// loop; a class whose objects came of two types still has each object's own
// update called, once a frame, in the order of creation.
TEST(World, ARunOfOneClassCallsEachObjectsOwnUpdate) {
    Sim s;
    s.Enter();
    s.Step();
    // Looked up before the counting objects exist, because they share its class and the lookup is
    // by class.
    oCrowd* first = s.rt.world.First<oCrowd>();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->cheer);
    auto* counting = s.rt.world.Create<CountingCrowd>(0, 0, 860);
    auto* counting2 = s.rt.world.Create<CountingCrowd>(0, 0, 860);  // a run of the two
    for (int f = 1; f <= 3; ++f) {
        const double before = first->cheertimer;
        s.Step();
        // The timer drops by one a frame and restarts at 50 on reaching zero: 2 becomes 1, and 1
        // becomes 50.
        EXPECT_EQ(first->cheertimer, before - 1 <= 0 ? 50 : before - 1) << "frame " << f;
        // Equality with the frame number catches a second update in a frame as well as a missed
        // one.
        EXPECT_EQ(counting->updates, f);
        EXPECT_EQ(counting2->updates, f);
    }
}
