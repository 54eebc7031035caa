// The time of a match: frames of the joust only (not the select phase, not
// the pause), split when each team is beaten, and the result it ended with.
#include <gtest/gtest.h>

#include "core/match_state.h"
#include "core/runtime.h"
#include "debug/match_clock.h"

namespace {
// A match whose count of its time in the joust goes on as the game's does
// (started, neither won nor lost, not paused); the clock only reads it.
struct StubMatch final : MatchState {
    long frames = 0;
    void OnEggCaught(Object&) override {}
    void ShakeView(double) override {}
    void ShakeViewAtLeast(double) override {}
    long JoustFrames() const override { return frames; }
};

// Runs `n` frames of the clock with the match as it is now.
void Frames(MatchClock& c, Runtime& rt, long& frame, int n) {
    for (int i = 0; i < n; ++i) {
        if (auto* m = static_cast<StubMatch*>(rt.match); m && m->started && !m->win && !m->lost && rt.g.pause == 0)
            ++m->frames;
        c.FrameDone(frame++, rt);
    }
}
}  // namespace

TEST(MatchClock, TimeIsMinutesSecondsAndHundredthsOfFrames) {
    const struct {
        long frames;
        const char* text;
    } cases[] = {{0, "0:00.00"},   {1, "0:00.01"},     {59, "0:00.98"},     {60, "0:01.00"},
                 {3599, "0:59.98"}, {3600, "1:00.00"}, {40925, "11:22.08"}, {216000, "60:00.00"},
                 {-5, "0:00.00"}};
    for (const auto& c : cases) EXPECT_EQ(ClockText(c.frames), c.text) << c.frames;
}

TEST(MatchClock, CountsTheJoustOnlySplitsAtEachTeamAndEndsWithTheResult) {
    Runtime rt;
    StubMatch m;
    MatchClock c;
    long frame = 0;
    Frames(c, rt, frame, 10);  // no arena yet
    rt.match = &m;
    Frames(c, rt, frame, 30);  // the select phase
    EXPECT_TRUE(c.Matches().empty());
    m.started = true;
    Frames(c, rt, frame, 100);
    ASSERT_EQ(c.Matches().size(), 1u);
    EXPECT_EQ(c.Matches()[0].startFrame, 40);
    rt.g.pause = 1;
    Frames(c, rt, frame, 50);  // paused: the time stands still
    rt.g.pause = 0;
    EXPECT_EQ(c.Running()->frames, 100);
    m.teamsbeaten = 1;
    Frames(c, rt, frame, 20);
    m.teamsbeaten = 2;
    Frames(c, rt, frame, 5);
    m.win = true;
    Frames(c, rt, frame, 300);  // the victory's sequence is not timed
    const MatchTime& t = c.Matches()[0];
    EXPECT_EQ(t.result, MatchTime::Result::Won);
    EXPECT_EQ(t.frames, 125);
    EXPECT_EQ(t.endFrame, 40 + 100 + 50 + 25);
    EXPECT_EQ(t.splits, (std::vector<long>{101, 121, 125})) << "a team beaten in a frame of the joust splits after it";
    EXPECT_EQ(t.teamsBeaten, 3);
    EXPECT_EQ(c.Closed(), 1);
    EXPECT_EQ(c.Running(), nullptr);
    EXPECT_EQ(MatchLine(t), "won in 0:02.08 (125 frames in the joust), 3 teams beaten");
}

TEST(MatchClock, ALostMatchAndOneLeftForTheTitleAreEachOverOnce) {
    Runtime rt;
    MatchClock c;
    long frame = 0;
    {
        StubMatch m;
        rt.match = &m;
        m.started = true;
        Frames(c, rt, frame, 7);
        m.lost = true;
        Frames(c, rt, frame, 3);
        EXPECT_EQ(c.Closed(), 1);
        // The same character again: a new match controller, a new select phase.
        rt.match = nullptr;
        Frames(c, rt, frame, 1);
    }
    StubMatch again;
    rt.match = &again;
    again.started = true;
    Frames(c, rt, frame, 9);
    EXPECT_EQ(c.Closed(), 1);
    rt.match = nullptr;  // paused and left for the title
    Frames(c, rt, frame, 4);
    ASSERT_EQ(c.Matches().size(), 2u);
    EXPECT_EQ(c.Closed(), 2);
    EXPECT_EQ(c.Matches()[0].result, MatchTime::Result::Lost);
    EXPECT_EQ(c.Matches()[0].frames, 7);
    EXPECT_EQ(c.Matches()[1].result, MatchTime::Result::Unfinished);
    EXPECT_EQ(c.Matches()[1].frames, 9);
    EXPECT_EQ(c.Matches()[1].endFrame, 20);
    EXPECT_EQ(MatchLine(c.Matches()[1]), "unfinished at 0:00.15 (9 frames in the joust), 0 teams beaten");
}
