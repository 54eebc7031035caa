// The actives as a player feels them, the dash's speed cap and the bump
// threshold of Risk Reward.
#include <cmath>

#include "core/vk.h"
#include "enemy/enemy.h"
#include "player/heal_egg.h"
#include "player/joust.h"
#include "roster/skins.h"
#include "sim.h"

namespace {
constexpr int kS = vk::Letter('S');

// A match under way with the character at `index`, its knight in open air
// above the floor, facing right, at rest, its ability ready.
struct Joust {
    Sim s;
    oPlayer* p = nullptr;
    explicit Joust(int index) : s(false) {
        s.rt.g.lastskin1 = index;
        s.Enter();
        s.Step(3);
        p = s.Player();
        Hover();
        p->activecooldown = 0;
        s.sounds.clear();
    }
    void Hover() {
        p->x = 1200;
        p->y = 600;
        p->xx = p->yy = p->forcexx = 0;
        p->dir = 1;
        MoveXDrawVars(p->rig, p->x);
        MoveYDrawVars(p->rig, p->y);
    }
    // Down pressed in the air: the frame in which the active fires.
    void Trigger() { s.Press(kS); }
};
}  // namespace

TEST(Actives, EachDoesItsOwnThingInTheFrameOfTheTrigger) {
    // What the fields show at the end of the trigger's frame (the knight's own
    // gravity and caps of that frame included), and the sound of the active.
    struct Case {
        int character;
        const char* sound;
        double yy, forcexx, dashtimer, maxxvel, y, cooldown;
        bool outOfBounds;
    };
    const double g = 0.45;
    const Case cases[] = {
        // Joust Smash: a dive of 30 on top of this frame's gravity.
        {kSireRouge, "snJoustSmash", 30 + g, 0, 0, 10, 600 + 30 + g, 900, false},
        // Dashing Rogue: level flight (no gravity), pushed by 13, cap 17.
        {kSireHogster, "snDash", 0, 13, 15, 17, 600, 900, false},
        // Predator Fall: 2000 above the arena, falling back in.
        {kGreen, "snEagle", g, 0, 0, 12, -2000 + g, 1800, true},
        // Valkyrie Jump: four flaps of 8.5 (Haste), braked by the soft cap from the next frame.
        {kPrincessPink, "snValk", -8.5 * 4 + g, 0, 0, 12, 600 - 8.5 * 4 + g, 900, false},
        // Egg Thief: the eggs come to the knight; it flies on as before.
        {kWitchWillow, "snEggGrab", g, 0, 0, 10, 600 + g, 1500, false},
        // Clancy's nothing: a puff and the cooldown.
        {kClancyBucket, "snFart", g, 0, 0, 10, 600 + g, 900, false},
    };
    for (const Case& c : cases) {
        Joust j(c.character);
        oPlayer* p = j.p;
        oGame* game = j.s.GameObj();
        const int livesBefore = game->knightlives[0];
        DropEgg(j.s.rt, 300, 900, 0, false);
        j.Trigger();
        const std::string who = p->playername;
        EXPECT_EQ(j.s.Count(c.sound), 1) << who;
        EXPECT_NEAR(p->yy, c.yy, 1e-9) << who;
        EXPECT_EQ(p->forcexx, c.forcexx) << who;
        EXPECT_EQ(p->dashtimer, c.dashtimer) << who;
        EXPECT_EQ(p->maxxvel, c.maxxvel) << who;
        EXPECT_NEAR(p->y, c.y, 1e-9) << who;
        EXPECT_EQ(p->activecooldown, c.cooldown) << who;
        EXPECT_EQ(p->respawningoutofbounds, c.outOfBounds) << who;
        EXPECT_EQ(p->circlealpha, 1.5) << who << ": the ring flares";
        EXPECT_GE(j.s.Count("snSuperJump"), 1) << who;
        const bool grabs = c.character == kWitchWillow;
        EXPECT_EQ(j.s.rt.world.Count<oEgg>(), grabs ? 0 : 1) << who;
        EXPECT_EQ(game->knightlives[0], livesBefore - (grabs ? 1 : 0)) << who;
    }
}

TEST(Actives, ACooldownStillRunningOnlyShakesTheRing) {
    Joust j(kSireRouge);
    j.p->activecooldown = 500;
    j.Trigger();
    EXPECT_EQ(j.s.Count("snNoCharge"), 1);
    EXPECT_EQ(j.s.Count("snJoustSmash"), 0);
    EXPECT_EQ(j.p->activecooldown, 499);
    EXPECT_EQ(j.p->circlerumble, 30);
    EXPECT_NEAR(j.p->yy, 0.45, 1e-9);
}

TEST(Actives, ADashStartedDuringADashGivesBackTheCharactersOwnCap) {
    // The characters whose refund can start a dash during a dash.
    struct Case { int character; double cap; };
    for (Case c : {Case{kSireHogster, 10}, Case{kSireArthur, 10}, Case{kJoustChampion, 12}, Case{kOldGlory, 12}}) {
        for (int chain : {2, 3}) {
            Joust j(c.character);
            oPlayer* p = j.p;
            const std::string who = p->playername + " x" + std::to_string(chain);
            j.Trigger();
            for (int d = 1; d < chain; ++d) {
                j.s.Step(5);
                EXPECT_GT(p->dashtimer, 0) << who;
                p->activecooldown = 0;  // as beating a knight with Determination does
                j.Trigger();
                EXPECT_EQ(p->maxxvel, c.cap + 7) << who << ": a chained dash raises the cap no further";
            }
            j.s.Step(20);
            EXPECT_EQ(p->dashtimer, 0) << who;
            EXPECT_EQ(p->maxxvel, c.cap) << who;
            j.s.Step(200);
            EXPECT_EQ(p->maxxvel, c.cap) << who;
        }
    }
}

TEST(Actives, ADashChainedByBeatingAKnightInPlay) {
    Joust j(kSireArthur);
    oPlayer* p = j.p;
    j.Trigger();
    j.s.Step(3);
    // A knight well below is beaten: Determination makes the ability ready on the next frame.
    auto* e = j.s.rt.world.Create<oEnemy>(p->x, p->y + 60, 1);
    e->enemynumber = 0;
    e->insidebounds = true;
    RigInit(e->rig, e->x, e->y);
    ResolveJoust(*p, *e);
    j.s.Step();
    EXPECT_EQ(p->activecooldown, 0);
    j.Hover();
    j.Trigger();
    EXPECT_EQ(j.s.Count("snDash"), 2);
    j.s.Step(30);
    EXPECT_EQ(p->maxxvel, 10);
}

TEST(Joust, RiskRewardBumpsOnlyWithinThreePixels) {
    struct Case { double d; const char* outcome; };
    for (Case c : {Case{4, "beaten"}, Case{3, "bump"}, Case{0, "bump"}, Case{-3, "bump"}, Case{-4, "lost"},
                   Case{40, "beaten"}, Case{-40, "lost"}}) {
        Joust j(kViking);
        oPlayer* p = j.p;
        ASSERT_EQ(p->bumpthreshold, 3);
        auto* e = j.s.rt.world.Create<oEnemy>(p->x, p->y + c.d, 1);
        e->enemynumber = 0;
        e->insidebounds = true;
        const int lives = p->egglives;
        ResolveJoust(*p, *e);
        std::string got = !e->alive ? "beaten" : (p->egglives < lives ? "lost" : "bump");
        EXPECT_EQ(got, c.outcome) << c.d;
    }
}
