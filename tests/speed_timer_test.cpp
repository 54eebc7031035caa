// The speedrun timer: frames of the joust only, a split at each team beaten
// and at the victory, each against the character's best split before it, and
// drawn only with the Timer setting.
#include <gtest/gtest.h>

#include "debug/match_clock.h"
#include "match/best_splits.h"
#include "match/game.h"
#include "match/victory.h"
#include "recording_renderer.h"
#include "sim.h"

namespace {
// Keeps what the game tells the player, so that a test can check the wording and how many times it
// was said.
struct Told final : MessageSink {
    std::vector<std::string> lines;
    void Tell(const std::string& line) override { lines.push_back(line); }
};

// Enters a match and steps three frames into it. The check does not stop the test, and the frame
// count at the return is whatever the joust has reached, so callers read it instead of assuming
// zero.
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
    const long at = g->JoustFrames();
    EXPECT_EQ(at, long(g->stats.frames)) << "one count of the joust's time";
    s.Step(100);
    EXPECT_EQ(g->JoustFrames(), at + 100);
    // Set directly, without the key: the 50 frames stepped under it must add nothing to the count.
    s.rt.g.pause = 1;
    s.Step(50);
    EXPECT_EQ(g->JoustFrames(), at + 100) << "the pause is not timed";
    s.rt.g.pause = 0;
    // The split is taken in the step after the number rises, and that step's own frame is counted
    // first: at + 100 before it, at + 101 in the split.
    g->teamsbeaten = 1;
    s.Step();
    const SpeedTimer& t = g->speedtimer;
    ASSERT_EQ(t.splits.size(), 1u);
    EXPECT_EQ(t.splits[0], at + 101) << "the frame that beat the team is in its split";
    EXPECT_FALSE(t.hadBest[0]) << "the first match has no best to compare with";
    // Copied, because the second match below needs it as the index into the bests after a new game
    // object has replaced this one.
    const int skin = t.skin;
    // The first split becomes the best at once, without waiting for the match to end.
    EXPECT_EQ(s.rt.bestSplits[size_t(skin)], std::vector<long>{at + 101});
    s.Step(9);
    // The number of teams beaten is still 1 here, so the second split can come only from the
    // victory.
    Win(*g);
    s.Step(200);
    ASSERT_EQ(t.splits.size(), 2u) << "the victory beats the last team";
    EXPECT_EQ(t.splits[1], g->JoustFrames());
    const long won = g->JoustFrames();
    s.Step(100);
    EXPECT_EQ(g->JoustFrames(), won) << "the victory's sequence is not timed";

    // The same character again, a team beaten 40 frames sooner: ahead of the best, which it becomes.
    s.Enter();
    s.Step(3);
    g = s.GameObj();
    ASSERT_TRUE(g->started);
    // Steps until the count is at + 60. The step that beats the team makes it at + 61, against the
    // best of at + 101 from the first match: 40 frames ahead.
    s.Step(int(at + 100 - g->JoustFrames() - 40));
    g->teamsbeaten = 1;
    s.Step();
    ASSERT_EQ(g->speedtimer.splits.size(), 1u);
    EXPECT_TRUE(g->speedtimer.hadBest[0]);
    EXPECT_EQ(g->speedtimer.againstBest[0], -40);
    EXPECT_EQ(s.rt.bestSplits[size_t(skin)][0], at + 61);
    // Only the first entry was beaten, so the list keeps its second one from the first match.
    EXPECT_EQ(s.rt.bestSplits[size_t(skin)].size(), 2u) << "the victory's split stays the best";
}

TEST(SpeedTimer, ShownOnlyWithTheSettingAndItsTableOnTheVictory) {
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "Timer on" : "Timer off");
        Sim s(false);
        s.rt.settings.timer = on;
        oGame* g = Joust(s);
        while (g->JoustFrames() < 59) s.Step();
        // Put in for a single step, so it holds the texts of one frame: the loop above stopped at
        // 59, and this step draws the 60th.
        RecordingRenderer rec;
        s.rt.gfx = &rec;
        s.Step();
        const std::string shown = "0:01.00";  // 60 frames of the joust
        ASSERT_EQ(g->JoustFrames(), 60);
        const auto* text = rec.FindText(shown);
        EXPECT_EQ(text != nullptr, on);
        if (text) {
            EXPECT_LT(text->y, s.rt.world.screenH / 4) << "at the top of the screen";
        }
        s.rt.gfx = &s.gfx;
        Win(*g);
        // Waits for the victory's buttons, with a limit so that a sequence that never ends fails
        // the test instead of hanging it.
        for (int i = 0; i < 3000 && !VictoryButtonsUp(*g); ++i) s.Step();
        RecordingRenderer table;
        s.rt.gfx = &table;
        s.Step();
        // No team was beaten before Win, which came with the count at 60, so the victory's split
        // is the only row and equals the whole time.
        EXPECT_EQ(table.FindText("SPLITS  0:01.00") != nullptr, on);
        EXPECT_EQ(table.FindText("1.  0:01.00") != nullptr, on);
        // (The counts' panel shows the match's time too, lower down.)
        for (const auto& t : table.texts)
            EXPECT_FALSE(t.text == shown && t.y < s.rt.world.screenH / 4) << "the time at the top gives way to the victory's title";
        // The recorders are destroyed before the Sim at the end of each turn of the loop, so the
        // pointer goes back to the Sim's own renderer first.
        s.rt.gfx = &s.gfx;
    }
}

TEST(SpeedTimer, BestSplitsFileIsReadStrictly) {
    // The rows stand on both sides of each limit: equal times pass but a falling one does not, 10
    // times would be allowed but 11 are not, and 2147483648 is one more than a signed 32-bit
    // number holds.
    const struct {
        const char* text;
        const char* why;  // empty: read
    } cases[] = {
        {R"({"splits": {}})", ""},
        {R"({"splits": {"0": [2187, 6059], "15": [1]}})", ""},
        {R"({"splits": {"0": [5, 5]}})", ""},
        {"", "not valid JSON"},
        {R"([1, 2])", "is not an object with \"splits\" alone"},
        {R"({"splits": {}, "more": 1})", "alone"},
        {R"({"splits": {"16": [1]}})", "\"16\" is not a roster number from 0 to 15"},
        {R"({"splits": {"01": [1]}})", "\"01\" is not a roster number"},
        {R"({"splits": {"-1": [1]}})", "\"-1\" is not a roster number"},
        {R"({"splits": {"0": []}})", "0 is not a list of 1 to 10 times"},
        {R"({"splits": {"0": [1,2,3,4,5,6,7,8,9,10,11]}})", "not a list of 1 to 10 times"},
        {R"({"splits": {"0": [10, 9]}})", "0: 9 is not a time in frames after the one before it"},
        {R"({"splits": {"0": [1.5]}})", "0: 1.5 is not a time"},
        {R"({"splits": {"0": [-1]}})", "0: -1 is not a time"},
        {R"({"splits": {"0": [2147483648]}})", "0: 2147483648 is not a time"},
        {R"({"splits": {"0": ["1"]}})", "is not a time"},
    };
    for (const auto& c : cases) {
        BestSplits best{};
        std::string error;
        const bool ok = ParseBestSplits(c.text, best, error);
        EXPECT_EQ(ok, std::string(c.why).empty()) << c.text << ": " << error;
        if (ok) {
            BestSplits again{};
            // What the game writes must pass its own strict reader and give the same bests. The
            // values are compared, not the text, so the layout of the file is free to change.
            EXPECT_TRUE(ParseBestSplits(FormatBestSplits(best), again, error)) << error;
            EXPECT_EQ(again, best);
        } else {
            // Searching backwards from position 0 can match only at the very start, so this checks
            // that the error begins with the file's name.
            EXPECT_EQ(error.rfind("splits.json: ", 0), 0u) << error;
            EXPECT_NE(error.find(c.why), std::string::npos) << c.text << ": " << error;
        }
    }
}

TEST(SpeedTimer, TheBestSplitsAreReadAtTheJoustAndWrittenWhenOneIsBeaten) {
    {
        Sim s(false);
        // Written before the match starts, since the bests are read at the joust. Times this long
        // are sure to be beaten by a split after some ten frames.
        ASSERT_TRUE(s.files.Write(kSplitsFile, R"({"splits": {"0": [100000, 200000]}})"));
        s.rt.settings.timer = true;
        oGame* g = Joust(s);
        // The file above holds times for roster number 0 alone, so the rest means nothing unless
        // that character is playing.
        ASSERT_EQ(g->speedtimer.skin, 0);
        s.Step(10);
        g->teamsbeaten = 1;
        s.Step();
        EXPECT_TRUE(g->speedtimer.hadBest[0]);
        EXPECT_LT(g->speedtimer.againstBest[0], 0);
        BestSplits best{};
        std::string error;
        ASSERT_TRUE(ParseBestSplits(s.files.Read(kSplitsFile).text, best, error)) << error;
        // The beaten first time is replaced in the file, while the second, not reached in this
        // match, is written back as it was.
        EXPECT_EQ(best[0], (std::vector<long>{g->speedtimer.splits[0], 200000}));
    }
    {
        Sim s(false);  // the timer off: the bests are the run's, no file made
        oGame* g = Joust(s);
        s.Step(10);
        g->teamsbeaten = 1;
        s.Step();
        EXPECT_EQ(s.rt.bestSplits[0].size(), 1u);
        EXPECT_TRUE(s.files.Read(kSplitsFile).Missing());
    }
    {
        Sim s(false);
        // 2 after 3 breaks the rule that times do not fall, so the whole list is refused, the good
        // first time included.
        const std::string damaged = R"({"splits": {"0": [3, 2]}})";
        ASSERT_TRUE(s.files.Write(kSplitsFile, damaged));
        s.rt.settings.timer = true;
        Told told;
        s.rt.messages = &told;
        oGame* g = Joust(s);
        s.Step(10);
        g->teamsbeaten = 1;
        s.Step();
        // A second team gives the game another occasion to save and to complain; still only one
        // line may be told.
        g->teamsbeaten = 2;
        s.Step();
        EXPECT_FALSE(g->speedtimer.hadBest[0]);
        EXPECT_EQ(s.files.Read(kSplitsFile).text, damaged) << "a damaged file is not written over";
        ASSERT_EQ(told.lines.size(), 1u);
        EXPECT_EQ(told.lines[0], "splits.json: 0: 2 is not a time in frames after the one before it; the best splits "
                                 "are kept for this run only");
        // The listener is destroyed before the Sim, so the Sim must let go of it here.
        s.rt.messages = nullptr;
    }
}

// The statistics' count, the timer's time and splits, and the replay's time
// are one count: they agree through a pause, a team beaten in a frame of the
// joust, a frame the window had no focus, and the victory.
TEST(SpeedTimer, TheStatsTheTimerAndTheReplaysClockKeepOneTime) {
    Sim s(false);
    s.rt.settings.timer = true;
    MatchClock clock;
    long frame = 0;
    // Each frame goes to the clock as soon as it is stepped. The frames inside Joust do not pass
    // through here, so the clock first sees a match that has already started.
    auto step = [&](int n) {
        for (int i = 0; i < n; ++i) {
            s.Step();
            clock.FrameDone(frame++, s.rt);
        }
    };
    oGame* g = Joust(s);
    step(90);
    // The pause, by its key, and out of it again.
    for (bool paused : {true, false}) {
        // The key is held for one frame and then released, so the second turn of the loop is a
        // fresh press that ends the pause.
        s.rt.input.KeyDown(vk::Escape);
        step(1);
        s.rt.input.KeyUp(vk::Escape);
        step(40);
        EXPECT_EQ(Globals::Set(s.rt.g.pause), paused);
    }
    g->teamsbeaten = 1;
    step(25);
    g->teamsbeaten = 2;
    step(1);
    // Records one frame only, so the time found in it must be the count as it stands after that
    // step.
    RecordingRenderer rec;
    s.rt.gfx = &rec;
    step(1);
    s.rt.gfx = &s.gfx;
    // Read before Win, while the match is still going on; once won, it is looked for among the
    // finished matches.
    const MatchTime* running = clock.Running();
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->frames, g->JoustFrames());
    EXPECT_EQ(long(g->stats.frames), g->JoustFrames());
    EXPECT_NE(rec.FindText(ClockText(g->JoustFrames())), nullptr) << "the time shown is the count";
    EXPECT_EQ(running->splits, g->speedtimer.splits);
    Win(*g);
    step(400);
    ASSERT_EQ(clock.Matches().size(), 1u);
    const MatchTime& m = clock.Matches()[0];
    EXPECT_EQ(m.result, MatchTime::Result::Won);
    EXPECT_EQ(m.frames, long(g->stats.frames));
    EXPECT_EQ(m.splits, g->speedtimer.splits);
    // Two teams beaten and the victory make three splits.
    ASSERT_EQ(m.splits.size(), 3u);
    EXPECT_EQ(m.splits.back(), m.frames) << "the victory's split is the match's time";
    const KnightStats* one = g->stats.Of(1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->counts.frames, m.frames) << "the winner's own count";
}
