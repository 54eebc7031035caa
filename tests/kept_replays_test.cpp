// The last matches kept as replays in the data folder: a won match is kept
// under its result and time, the replay verifies and tells that same time,
// and a replay watched writes nothing.
#include <gtest/gtest.h>

#include <regex>

#include "run_game.h"

using namespace rungame;

namespace {
// The bot wins the tournament with this seed in fewer frames than this.
constexpr const char* kWinningRun = "--headless --bot --seed 1 --frames 41100";

std::vector<std::string> Replays(const fs::path& dir) {
    std::vector<std::string> out;
    if (!fs::exists(dir)) return out;
    for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}
}  // namespace

TEST(KeptReplays, AWonMatchIsKeptWithItsTimeAndItsReplayProvesIt) {
    fs::path d = TempDir("kept_won");
    Outcome r = Game(std::string(kWinningRun) + " --data-dir " + (d / "data").string(), d);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");  // nothing said on a good run
    auto names = Replays(d / "data/replays");
    ASSERT_EQ(names.size(), 1u);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(names[0], m, std::regex(R"(000001-won-(\d+)m(\d\d)\.(\d\d)s\.replay)"))) << names[0];
    const std::string time = m[1].str() + ":" + m[2].str() + "." + m[3].str();

    // Anyone with the file can check the time: the replay verifies and prints it.
    fs::copy_file(d / "data/replays" / names[0], d / "won.replay");
    fs::remove_all(d / "data");
    r = Game("--headless --replay " + (d / "won.replay").string() + " --verify", d);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("every checkpoint as recorded\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(": match 1 won in " + time + " ("), std::string::npos) << time << "\n" << r.out;
    EXPECT_NE(r.out.find("10 teams beaten"), std::string::npos) << r.out;
    // Watching writes nothing anywhere.
    EXPECT_FALSE(fs::exists(d / "data"));
}

TEST(KeptReplays, AMatchUnderWayWhenTheRunEndsIsKeptUnfinishedAndARunWithoutAFolderKeepsNone) {
    fs::path d = TempDir("kept_unfinished");
    Outcome r = Game("--headless --bot --seed 2 --frames 3000 --data-dir " + (d / "data").string(), d);
    ASSERT_EQ(r.code, 0) << r.err;
    auto names = Replays(d / "data/replays");
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(std::regex_match(names[0], std::regex(R"(000001-unfinished-\d+m\d\d\.\d\ds\.replay)"))) << names[0];
    r = Game("--headless --replay " + (d / "data/replays" / names[0]).string() + " --verify", d);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("3000 frames, every checkpoint as recorded"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("match 1 unfinished at "), std::string::npos) << r.out;

    // No match reached the joust: the verify line says so.
    r = Game("--headless --frames 120 --record " + (d / "title.replay").string(), d);
    ASSERT_EQ(r.code, 0) << r.err;
    r = Game("--headless --replay " + (d / "title.replay").string() + " --verify", d);
    EXPECT_NE(r.out.find("no match reached the joust"), std::string::npos) << r.out;
    // A headless run without --data-dir keeps its files in memory, replays too.
    for (auto& e : fs::directory_iterator(d)) EXPECT_NE(e.path().filename(), "replays");
}
