// The arena's dressing: the crowd fills up with the tournament; glows and bubbles.
#include <map>

#include "recording_renderer.h"
#include "scene/dressing.h"
#include "sim.h"

namespace {
// Counts what one step draws, not how many members the world holds, so hidden members are left
// out. The caller must have set rec as s.rt.gfx, or the step draws elsewhere and the count is 0.
int CrowdDrawn(Sim& s, RecordingRenderer& rec) {
    rec.BeginFrame();
    s.Step();
    int n = 0;
    for (auto& c : rec.calls) {
        const std::string& name = Sprites().Get(c.sprite).name;
        // Searching backwards from position 0 can match only at the start of the name, so this is
        // a prefix test.
        n += name.rfind("sCrowd", 0) == 0;
    }
    return n;
}
}  // namespace

TEST(Dressing, CrowdFillsUpTeamByTeam) {
    Sim s;
    RecordingRenderer rec;
    s.rt.gfx = &rec;
    s.Enter();
    s.Step(2);
    std::map<int, int> byNumber;
    s.rt.world.With<oCrowd>([&](oCrowd& c) { byNumber[c.number]++; });
    ASSERT_FALSE(byNumber.empty()) << "the arena has a crowd";
    EXPECT_EQ(byNumber[1], 3);
    EXPECT_EQ(byNumber[6], 11);
    EXPECT_EQ(byNumber[8], 8);
    oGame* g = s.GameObj();
    EXPECT_EQ(CrowdDrawn(s, rec), 0) << "nobody before the first team is beaten";
    g->teamsbeaten = 1;
    EXPECT_EQ(CrowdDrawn(s, rec), 3);
    g->teamsbeaten = 9;
    EXPECT_EQ(CrowdDrawn(s, rec), s.rt.world.Count<oCrowd>());
}

TEST(Dressing, CheeringFreezesWhenPausedAndMirrorsStayMirrored) {
    Sim s;
    s.Enter();
    s.Step(2);
    oCrowd* c = nullptr;
    // Keeps the first cheering member with a negative xscale. The pointer is used after more
    // steps, so that member must stay in the world.
    s.rt.world.With<oCrowd>([&](oCrowd& m) { if (!c && m.cheer && m.image_xscale < 0) c = &m; });
    ASSERT_NE(c, nullptr);
    double t = c->cheertimer;
    s.rt.g.pause = 1;
    s.Step(10);
    EXPECT_EQ(c->cheertimer, t);
    s.rt.g.pause = 0;
    RecordingRenderer rec;
    s.rt.gfx = &rec;
    // With nine teams beaten the whole crowd is drawn, so the chosen member is too, whatever its
    // number.
    s.GameObj()->teamsbeaten = 9;
    c->cheertimer = 45;  // the squashed pose
    rec.BeginFrame();
    s.Step();
    bool seen = false;
    for (auto& call : rec.calls)
        if (call.x == c->x && call.y == c->y && call.sprite == c->sprite_index) {
            seen = true;
            EXPECT_NEAR(call.p.xscale, -1.1, 1e-9);
            EXPECT_NEAR(call.p.yscale, 0.9, 1e-9);
            EXPECT_EQ(call.frame, 0);
        }
    // Without this the test would pass when no call matched the member.
    EXPECT_TRUE(seen);
}

TEST(Dressing, LavaGlowFollowsTheNight) {
    Sim s;
    RecordingRenderer rec;
    s.rt.gfx = &rec;
    s.Enter();
    s.Step(2);
    auto glowAlpha = [&]() {
        rec.BeginFrame();
        s.Step();
        const auto* c = rec.Find(SPR(sLavaGlow));
        EXPECT_NE(c, nullptr);
        EXPECT_EQ(c ? c->blend : Blend::Normal, Blend::Add);
        // An undrawn glow gives -1, which fails the caller's check instead of reading through
        // null.
        return c ? c->p.alpha : -1;
    };
    EXPECT_NEAR(glowAlpha(), 0.6, 1e-9);
    s.GameObj()->nightshader = 0.7;
    // The alpha rises by 0.35, half of the 0.7 set above.
    EXPECT_NEAR(glowAlpha(), 0.95, 1e-9);
}

TEST(Dressing, BubblesPopWhilePaused) {
    Sim s;
    s.Enter();
    s.Step(2);
    s.rt.g.pause = 1;
    int popped = 0;
    for (int i = 0; i < 500; ++i) {
        s.Step();
        // Adds up active bubbles over all frames, so one bubble counts once for each frame it is
        // active.
        s.rt.world.With<oLavaBubble>([&](oLavaBubble& b) { popped += b.active; });
    }
    EXPECT_GT(popped, 0);
}

TEST(Dressing, GreenBringsItsOwnFans) {
    for (int skin : {0, 5}) {
        Sim s;
        s.rt.g.lastskin1 = skin;
        s.Enter();
        int fourteen = 0;
        // Counted before the first step, when even skin 5 still has these fans; the steps below
        // take them away.
        s.rt.world.With<oCrowd>([&](oCrowd& c) { fourteen += c.sprite_index == SPR(sCrowd14); });
        ASSERT_GT(fourteen, 0);
        s.Step(2);
        int after = 0;
        s.rt.world.With<oCrowd>([&](oCrowd& c) { after += c.sprite_index == SPR(sCrowd14); });
        EXPECT_EQ(after, skin == 5 ? 0 : fourteen) << skin;
    }
}
