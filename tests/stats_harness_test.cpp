// Records end to end: a bot's tournament from the title leaves its win in
// stats.json; the next run shows it on the records screen, by script, and in
// the trace; a recording over a folder with records verifies.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "run_game.h"

using namespace rungame;

namespace {
nlohmann::json LastState(const fs::path& trace) { return nlohmann::json::parse(LastLine(trace)); }
}  // namespace

TEST(StatsHarness, ABotsVictoryIsKeptAndTheRecordsScreenShowsIt) {
    fs::path d = TempDir("stats_victory");
    Outcome r = Game("--headless --frames 42200 --seed 1 --bot --data-dir " + (d / "data").string(), d);
    ASSERT_EQ(r.code, 0) << r.err;
    auto stats = nlohmann::json::parse(Slurp(d / "data" / "stats.json"));
    const auto& rouge = stats["characters"]["Sire Rouge"];
    EXPECT_EQ(rouge["played"], 1);
    EXPECT_EQ(rouge["won"], 1);
    EXPECT_EQ(rouge["furthest_team"], 10);
    EXPECT_GT(rouge["fastest_victory"].get<long long>(), 0);
    EXPECT_EQ(rouge["fastest_victory"], rouge["totals"]["frames"]);

    // Past the logo and the slide, up from PLAY to the trophy, in.
    std::ofstream(d / "keys.txt") << "5 press SPACE\n10 press SPACE\n300 press UP\n305 press ENTER\n";
    r = Game("--headless --frames 320 --script " + (d / "keys.txt").string() + " --trace " + (d / "t.jsonl").string() +
                 " --data-dir " + (d / "data").string() + " --screenshot 319:" + (d / "records.png").string(),
             d);
    ASSERT_EQ(r.code, 0) << r.err;
    auto last = LastState(d / "t.jsonl");
    EXPECT_EQ(last["focus"]["screen"], "records");
    EXPECT_EQ(last["records"]["Sire Rouge"]["won"], 1);
    EXPECT_EQ(last["records"]["Sire Rouge"]["fastest_victory"], rouge["fastest_victory"]);
    EXPECT_TRUE(fs::exists(d / "records.png"));
}

TEST(StatsHarness, TheTraceCountsTheMatchAndARecordingOverKeptRecordsVerifies) {
    fs::path d = TempDir("stats_replay");
    fs::create_directories(d / "data");
    std::ofstream(d / "data" / "stats.json") << R"({"characters": {"Sire Rouge": {"played": 4, "won": 1, "fastest_victory": 39000}}})";
    Outcome r = Game("--headless --frames 1500 --seed 3 --room Room1 --set choosecharacter=0 --bot --data-dir " +
                         (d / "data").string() + " --record " + (d / "run.replay").string() + " --trace " +
                         (d / "t.jsonl").string(),
                     d);
    ASSERT_EQ(r.code, 0) << r.err;
    auto last = LastState(d / "t.jsonl");
    EXPECT_EQ(last["stats"]["frames"], 1500);
    EXPECT_EQ(last["stats"]["knights"][0]["player"], 1);
    EXPECT_GT(last["stats"]["knights"][0]["unhorsed"].get<int>(), 0);
    EXPECT_EQ(last["records"]["Sire Rouge"]["played"], 4) << "the match is not over";
    r = Game("--headless --replay " + (d / "run.replay").string() + " --verify", d);
    EXPECT_EQ(r.code, 0) << r.err;
}
