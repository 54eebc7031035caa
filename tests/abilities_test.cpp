// The actives as a player feels them, the dash's speed cap and the bump
// threshold of Risk Reward.
#include <algorithm>
#include <cmath>

#include "core/vk.h"
#include "enemy/enemy.h"
#include "player/abilities.h"
#include "player/heal_egg.h"
#include "player/joust.h"
#include "player/set_skin.h"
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
        double dusttrail;  // the frames of dust trail left (30, less this frame's)
    };
    const double g = 0.45;
    const Case cases[] = {
        // Joust Smash: a dive of 30 on top of this frame's gravity.
        {kSireRouge, "snJoustSmash", 30 + g, 0, 0, 10, 600 + 30 + g, 900, false, 29},
        // Dashing Rogue: level flight (no gravity), pushed by 13, cap 17.
        {kSireHogster, "snDash", 0, 13, 15, 17, 600, 900, false, 29},
        // Predator Fall: 2000 above the arena, falling back in.
        {kGreen, "snEagle", g, 0, 0, 12, -2000 + g, 1800, true, 0},
        // Valkyrie Jump: four flaps of 8.5 (Haste), braked by the soft cap from the next frame.
        {kPrincessPink, "snValk", -8.5 * 4 + g, 0, 0, 12, 600 - 8.5 * 4 + g, 900, false, 29},
        // Egg Thief: the eggs come to the knight; it flies on as before.
        {kWitchWillow, "snEggGrab", g, 0, 0, 10, 600 + g, 1500, false, 0},
        // Clancy's nothing: a puff and the cooldown.
        {kClancyBucket, "snFart", g, 0, 0, 10, 600 + g, 900, false, 0},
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
        EXPECT_EQ(p->dusttrail, c.dusttrail) << who;
        EXPECT_EQ(p->circlealpha, 1.5) << who << ": the ring flares";
        EXPECT_GE(j.s.Count("snSuperJump"), 1) << who;
        const bool grabs = c.character == kWitchWillow;
        EXPECT_EQ(j.s.rt.world.Count<oEgg>(), grabs ? 0 : 1) << who;
        EXPECT_EQ(game->knightlives[0], livesBefore - (grabs ? 1 : 0)) << who;
    }
}

TEST(Actives, EggThiefCollectsTheHealEggsToo) {
    Joust j(kWitchWillow);
    oPlayer* p = j.p;
    p->egglives = 3;
    auto* heal = j.s.rt.world.Create<oPlayerEgg>(300, 300, 0);
    heal->number = p->player;
    j.Trigger();
    EXPECT_EQ(j.s.rt.world.Count<oPlayerEgg>(), 0);
    EXPECT_EQ(p->egglives, 4) << "its owner is healed";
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

TEST(LivesRules, ByCharacterAndHandicap) {
    // The lives a knight has when the joust is under way: 5 by default, 7
    // with Knightly Valor (the champions carry it too), then the lives rules:
    // 3 for Clancy and for everyone under the handicap, and 2 for Old Glory
    // whatever the handicap says.
    struct Row { int character; int lives, withHandicap; };
    const Row rows[] = {
        {kSireRouge, 5, 3},    {kSireSkyler, 5, 3},   {kSireHelmstadt, 7, 3}, {kSireHogster, 5, 3},
        {kPrincessPink, 5, 3}, {kGreen, 5, 3},        {kViking, 5, 3},        {kBrumhilde, 5, 3},
        {kWitchWillow, 5, 3},  {kClancyBucket, 3, 3}, {kSirLothar, 5, 3},     {kSireArthur, 5, 3},
        {kSashTheFey, 5, 3},   {kRimtar, 5, 3},       {kJoustChampion, 7, 3}, {kOldGlory, 2, 2},
    };
    ASSERT_EQ(std::size(rows), size_t(Globals::kRosterSize));
    for (const Row& r : rows) {
        for (bool handicap : {false, true}) {
            // The joust started at once (the same characters again) and from the select screen.
            for (bool select : {false, true}) {
                Sim s(select);
                s.rt.g.lastskin1 = r.character;
                s.rt.g.handicap = handicap ? 1 : 0;
                for (auto& u : s.rt.g.skinunlocked) u = 1;
                s.Enter();
                s.Step(5);
                if (select) s.Press(vk::Enter);
                s.Step(2);
                oPlayer* p = s.Player();
                ASSERT_NE(p, nullptr);
                const std::string who = p->playername + (handicap ? " with the handicap" : "") +
                                        (select ? ", from the select screen" : "");
                ASSERT_TRUE(s.GameObj()->started) << who;
                const int expected = handicap ? r.withHandicap : r.lives;
                EXPECT_EQ(p->egglives, expected) << who;
                EXPECT_EQ(p->maxegglives, expected) << who;
                auto logged = [&](const char* line) { return std::count(s.log.begin(), s.log.end(), line) > 0; };
                EXPECT_EQ(logged("clancy detected"), handicap || r.character == kClancyBucket) << who;
                EXPECT_EQ(logged("glory detected"), r.character == kOldGlory) << who;
            }
        }
    }
}

TEST(Cooldown, AHeatSeekerRechargesFasterBelowThreeQuartersOfTheRoom) {
    // One count-down step from 900: 4.5 a frame for a heat seeker whose y is
    // past three quarters of the room's height, 1 elsewhere and for everyone
    // else (the champions' "all" does not carry this rule).
    struct Case { int character; double below; double after; bool glows; };
    const Case cases[] = {
        {kWitchWillow, 1, 895.5, true},     {kRimtar, 1, 895.5, true},      {kRimtar, 200, 895.5, true},
        {kWitchWillow, 0, 899, false},      {kRimtar, -300, 899, false},    {kSireRouge, 1, 899, false},
        {kJoustChampion, 1, 899, false},    {kOldGlory, 200, 899, false},
    };
    for (const Case& c : cases) {
        Joust j(c.character);
        oPlayer* p = j.p;
        const double H = j.s.rt.world.RoomHeight();
        p->y = H * 3 / 4 + c.below;
        p->activecooldown = 900;
        p->circlealpha = 0.5;
        p->circlealphaanim = 0;  // no ready blink under way
        p->circlerumble = 0;
        AbilityCooldownStep(*p);
        const std::string who = p->playername + " at " + std::to_string(int(c.below)) + " px below";
        EXPECT_DOUBLE_EQ(p->activecooldown, c.after) << who;
        EXPECT_EQ(p->circlealpha, c.glows ? 0.8 : 0.5) << who << ": the ring glows near the lava";
        EXPECT_EQ(p->circlerumble, c.glows ? 4 : 0) << who;
    }
    // 900 frames of recharge take 200 near the lava, and end with the ready signal.
    Joust j(kWitchWillow);
    oPlayer* p = j.p;
    p->activecooldown = 900;
    int frames = 0;
    while (p->activecooldown > 0 && frames < 1000) {
        p->y = j.s.rt.world.RoomHeight() - 100;
        AbilityCooldownStep(*p);
        ++frames;
    }
    EXPECT_EQ(frames, 200);
    EXPECT_EQ(p->circlealphaanim, 10);
    EXPECT_EQ(j.s.rt.audio->TakeStarted(), std::vector<std::string>{"snAbilityReady"});
}

TEST(Cooldown, TheRingFadesToItsRestingLevelsAndBlinksWhenReady) {
    // One step of the ring's fade: 0.005 a frame down to 0.5 while the
    // cooldown runs, 0.002 down to 0.65 while the ability is ready.
    struct Case { double cooldown, alpha, after; };
    for (Case c : {Case{500, 1, 0.995}, Case{500, 0.503, 0.498}, Case{500, 0.5, 0.5}, Case{500, 0.3, 0.3},
                   Case{0, 1, 0.998}, Case{0, 0.651, 0.649}, Case{0, 0.65, 0.65}, Case{0, 0.3, 0.3}}) {
        Joust j(kSireRouge);
        oPlayer* p = j.p;
        p->activecooldown = c.cooldown;
        p->circlealpha = c.alpha;
        p->circlealphaanim = 0;
        AbilityCooldownStep(*p);
        EXPECT_NEAR(p->circlealpha, c.after, 1e-12) << c.cooldown << " " << c.alpha;
    }
    // The count reaching 0 starts the blink: shown 1 frame, hidden 4, shown 5.
    Joust j(kSireRouge);
    oPlayer* p = j.p;
    p->activecooldown = 1;
    p->circlealpha = 0.5;
    p->circlealphaanim = 0;
    std::vector<double> shown;
    for (int f = 0; f < 11; ++f) {
        AbilityCooldownStep(*p);
        shown.push_back(p->circlealpha);
    }
    EXPECT_EQ(shown.front(), 0.5) << "the frame the count ends: the blink starts on the next";
    EXPECT_EQ(std::vector<double>(shown.begin() + 1, shown.end()),
              (std::vector<double>{1, 0, 0, 0, 0, 1, 1, 1, 1, 1}));
}

TEST(Cooldown, TheJoustOpensWithTheReadySignal) {
    // Applying a character leaves the ability ready; the joust's start sets
    // the cooldown to 1, so that the match opens with the blink and the sound.
    for (bool select : {false, true}) {
        Sim s(select);
        s.Enter();
        s.Step(5);
        if (select) {
            ASSERT_EQ(s.Player()->activecooldown, 0);
            s.Press(vk::Enter);
            ASSERT_TRUE(s.GameObj()->started);
        }
        s.Step(3);
        EXPECT_EQ(s.Count("snAbilityReady"), 1) << (select ? "from the select screen" : "at once");
        EXPECT_EQ(s.Player()->activecooldown, 0);
        EXPECT_GT(s.Player()->circlealphaanim, 0) << "the ready blink";
    }
}

TEST(AbilityStats, WhatEachCharacterCarriesIntoTheMatch) {
    // The stat block each character's ability calls leave (before the lives rules).
    struct Row { int character; double xvel, xvelground, maxxvel, jumpforce, bump, cooldownmax; int lives; };
    const Row base{0, 0.3, 2, 10, 9, 40, 900, 5};
    auto with = [&](int c, auto change) { Row r = base; r.character = c; change(r); return r; };
    auto haste = [](Row& r) { r.xvel = 0.4; r.xvelground = 3; r.maxxvel = 12; r.jumpforce = 8.5; };
    auto champion = [&](Row& r) { haste(r); r.bump = 3; r.lives = 7; };
    const Row rows[] = {
        with(kSireRouge, [](Row&) {}),
        with(kSireSkyler, [](Row&) {}),
        with(kSireHelmstadt, [](Row& r) { r.lives = 7; }),
        with(kSireHogster, [](Row&) {}),
        with(kPrincessPink, haste),
        with(kGreen, [&](Row& r) { haste(r); r.cooldownmax = 1800; }),
        with(kViking, [](Row& r) { r.bump = 3; }),
        with(kBrumhilde, [](Row&) {}),
        with(kWitchWillow, [](Row& r) { r.cooldownmax = 1500; }),
        with(kClancyBucket, [](Row&) {}),
        with(kSirLothar, [](Row& r) { r.bump = 3; r.cooldownmax = 1500; }),
        with(kSireArthur, [](Row&) {}),
        with(kSashTheFey, [](Row&) {}),
        with(kRimtar, [](Row& r) { r.cooldownmax = 1800; }),
        with(kJoustChampion, champion),
        with(kOldGlory, champion),
    };
    Sim s;
    s.Enter();
    s.Step(2);
    oPlayer* p = s.Player();
    for (const Row& r : rows) {
        SetSkin(*p, RosterKeyAt(r.character));
        const std::string who = p->playername;
        EXPECT_EQ(p->xvel, r.xvel) << who;
        EXPECT_EQ(p->xveldefault, r.xvel) << who;
        EXPECT_EQ(p->xvelground, r.xvelground) << who;
        EXPECT_EQ(p->maxxvel, r.maxxvel) << who;
        EXPECT_EQ(p->dashsavexxvel, r.maxxvel) << who;
        EXPECT_EQ(p->jumpforce, r.jumpforce) << who;
        EXPECT_EQ(p->bumpthreshold, r.bump) << who;
        EXPECT_EQ(p->activecooldownmax, r.cooldownmax) << who;
        EXPECT_EQ(p->egglives, r.lives) << who;
        EXPECT_EQ(p->maxegglives, r.lives) << who;
        EXPECT_EQ(p->activecooldown, 0) << who;
    }
}
