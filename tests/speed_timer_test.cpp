// The speedrun timer: frames of the joust only, a split at each team beaten
// and at the victory, each against the character's best split before it, and
// drawn only with the Timer setting.
#include <gtest/gtest.h>

#include "match/game.h"
#include "match/victory.h"
#include "recording_renderer.h"
#include "sim.h"

namespace {
oGame* Joust(Sim& s) {
    s.Enter();
    s.Step(3);
    oGame* g = s.GameObj();
    EXPECT_TRUE(g && g->started);
    return g;
}
}  // namespace

TEST(SpeedTimer, CountsTheJoustSplitsAtEachTeamAndComparesWithTheBest) {
    Sim s(false);
    oGame* g = Joust(s);
    const long at = g->speedtimer.frames;
    s.Step(100);
    EXPECT_EQ(g->speedtimer.frames, at + 100);
    s.rt.g.pause = 1;
    s.Step(50);
    EXPECT_EQ(g->speedtimer.frames, at + 100) << "the pause is not timed";
    s.rt.g.pause = 0;
    g->teamsbeaten = 1;
    s.Step();
    const SpeedTimer& t = g->speedtimer;
    ASSERT_EQ(t.splits.size(), 1u);
    EXPECT_EQ(t.splits[0], at + 100);
    EXPECT_FALSE(t.hadBest[0]) << "the first match has no best to compare with";
    const int skin = t.skin;
    EXPECT_EQ(s.rt.bestSplits[size_t(skin)], std::vector<long>{at + 100});
    s.Step(9);
    Win(*g);
    s.Step(200);
    ASSERT_EQ(t.splits.size(), 2u) << "the victory beats the last team";
    EXPECT_EQ(t.splits[1], t.frames);
    const long won = t.frames;
    s.Step(100);
    EXPECT_EQ(t.frames, won) << "the victory's sequence is not timed";

    // The same character again, a team beaten 40 frames sooner: ahead of the best, which it becomes.
    s.Enter();
    s.Step(3);
    g = s.GameObj();
    ASSERT_TRUE(g->started);
    s.Step(int(at + 100 - g->speedtimer.frames - 40));
    g->teamsbeaten = 1;
    s.Step();
    ASSERT_EQ(g->speedtimer.splits.size(), 1u);
    EXPECT_TRUE(g->speedtimer.hadBest[0]);
    EXPECT_EQ(g->speedtimer.againstBest[0], -40);
    EXPECT_EQ(s.rt.bestSplits[size_t(skin)][0], at + 60);
    EXPECT_EQ(s.rt.bestSplits[size_t(skin)].size(), 2u) << "the victory's split stays the best";
}

TEST(SpeedTimer, ShownOnlyWithTheSettingAndItsTableOnTheVictory) {
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "Timer on" : "Timer off");
        Sim s(false);
        s.rt.settings.timer = on;
        oGame* g = Joust(s);
        while (g->speedtimer.frames < 59) s.Step();
        RecordingRenderer rec;
        s.rt.gfx = &rec;
        s.Step();
        const std::string shown = "0:01.00";  // 60 frames of the joust
        ASSERT_EQ(g->speedtimer.frames, 60);
        const auto* text = rec.FindText(shown);
        EXPECT_EQ(text != nullptr, on);
        if (text) {
            EXPECT_LT(text->y, s.rt.world.screenH / 4) << "at the top of the screen";
        }
        s.rt.gfx = &s.gfx;
        Win(*g);
        for (int i = 0; i < 3000 && !VictoryButtonsUp(*g); ++i) s.Step();
        RecordingRenderer table;
        s.rt.gfx = &table;
        s.Step();
        EXPECT_EQ(table.FindText("SPLITS  0:01.00") != nullptr, on);
        EXPECT_EQ(table.FindText("1.  0:01.00") != nullptr, on);
        EXPECT_EQ(table.FindText(shown), nullptr) << "the time at the top gives way to the victory's title";
        s.rt.gfx = &s.gfx;
    }
}
