// The select screen's pictures: the portrait window, the knight standing in it
// and no trail behind the knight on the arena floor.
#include "fx/effects.h"
#include "match/screens/select_portrait.h"
#include "recording_renderer.h"
#include "roster/skins.h"
#include "sim.h"

// The second half gives the first its meaning: once the joust starts, ten steps are enough for
// trails to appear, so the zero before it is not just a world that makes none.
TEST(SelectScreen, NoTrailUntilTheJoustStarts) {
    Sim s(true);
    s.Enter();
    s.Step(120);
    EXPECT_EQ(s.rt.world.Count<oTrail>(), 0) << "the select phase leaves no trail dots";
    StartJoust(*s.GameObj());
    s.Step(10);
    EXPECT_GT(s.rt.world.Count<oTrail>(), 0);
}

TEST(SelectScreen, ThePortraitShowsTheCharacterAndFadesWithThePanel) {
    struct Case { int skin; bool unlocked; int frame; };
    // The unlocked character expects window frame 0 and a plain knight, the locked one frame 1 and
    // a silhouette.
    for (Case c : {Case{kSireRouge, true, 0}, Case{kSireHogster, false, 1}}) {
        Sim s(true);
        RecordingRenderer rec;
        s.rt.gfx = &rec;
        // Set before Enter, so that the select screen opens on this character.
        s.rt.g.lastskin1 = c.skin;
        s.Enter();
        s.Step(100);  // still fading in
        const oPlayer* p = s.Player();
        const double alpha = s.GameObj()->drawguialpha2;
        // The alpha must lie strictly between 0 and 1. At 1, a portrait that ignored the panel's
        // fade would pass the comparisons below.
        ASSERT_GT(alpha, 0);
        ASSERT_LT(alpha, 1);
        const auto* window = rec.Find(SPR(sGUIPortrait));
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->frame, c.frame);
        EXPECT_EQ(window->space, Space::Screen);
        EXPECT_EQ(window->p.alpha, alpha);
        // The knight in the window: its body drawn after the window, near its feet, at the panel's alpha.
        int body = 0;
        for (auto& call : rec.calls) {
            // The space check leaves out the knight standing in the arena, which can share this
            // body sprite.
            if (call.order <= window->order || call.space != Space::Screen || call.sprite != p->parts.bodysprite)
                continue;
            ++body;
            EXPECT_NEAR(call.x, 800, 40);
            EXPECT_NEAR(call.y, 440, 60);
            EXPECT_EQ(call.p.alpha, alpha);
            EXPECT_EQ(call.p.silhouette, !c.unlocked);
        }
        // Without this count the test would pass when no body was drawn, as the checks in the loop
        // would not run.
        EXPECT_EQ(body, 1);
    }
}

TEST(SelectScreen, ThePortraitChangesNothingOfTheGame) {
    Sim s(true);
    s.Enter();
    s.Step(100);
    RecordingRenderer rec;
    rec.SetSpace(Space::Screen);
    const Rig before = s.Player()->rig;
    // Copies of both generators: if the drawing takes no number, the live one and its copy give
    // the same next value.
    Rng drawBefore = s.rt.drawRng, gameBefore = s.rt.rng;
    DrawSelectPortrait(rec, s.Player()->parts, true, 1, 683);
    DrawSelectPortrait(rec, s.Player()->parts, false, 0.5, 683);
    EXPECT_EQ(s.rt.drawRng.Next(), drawBefore.Next()) << "no draw-time random number taken";
    EXPECT_EQ(s.rt.rng.Next(), gameBefore.Next());
    EXPECT_EQ(s.Player()->rig.drawbodyx, before.drawbodyx);
    EXPECT_EQ(s.Player()->rig.drawheadangle, before.drawheadangle);
    // The same resting pose every time.
    std::vector<double> first;
    // Holds the sums of both drawings above, the first one leading, so index i below compares with
    // the unlocked drawing at full alpha.
    for (auto& c : rec.calls) first.push_back(c.x + c.y);
    rec.BeginFrame();
    DrawSelectPortrait(rec, s.Player()->parts, true, 1, 683);
    for (size_t i = 0; i < rec.calls.size(); ++i) EXPECT_EQ(rec.calls[i].x + rec.calls[i].y, first[i]);
}
