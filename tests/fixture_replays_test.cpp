// The recorded fixtures of real play in tests/replays play back exactly: any
// change of the game's behaviour stops here with the frame and the section
// where the run went another way. After a change that is meant, record them
// again with scripts/record-fixtures.sh (see README).
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "run_game.h"

using namespace rungame;

namespace {
const fs::path kFixtures = TF_FIXTURE_DIR;

std::vector<nlohmann::json> Trace(const std::string& fixture, const fs::path& d) {
    Outcome r = Game("--headless --replay " + (kFixtures / fixture).string() + " --trace " + (d / "t.jsonl").string(), d);
    EXPECT_EQ(r.code, 0) << r.err;
    std::vector<nlohmann::json> out;
    std::istringstream in(Slurp(d / "t.jsonl"));
    std::string line;
    while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line));
    return out;
}
}  // namespace

class FixtureReplay : public testing::TestWithParam<const char*> {};

TEST_P(FixtureReplay, PlaysBackAsRecorded) {
    fs::path d = TempDir(std::string("fixture_") + GetParam());
    Outcome r = Game("--headless --replay " + (kFixtures / GetParam()).string() + " --verify", d);
    EXPECT_EQ(r.code, 0) << r.err << "\n(after a change of the game's behaviour that is meant: scripts/record-fixtures.sh)";
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureReplay,
                         testing::Values("tournament.replay", "every_screen.replay", "defeat.replay", "coop.replay"),
                         [](const testing::TestParamInfo<const char*>& i) {
                             std::string n = i.param;
                             n = n.substr(0, n.find('.'));
                             n.erase(std::remove(n.begin(), n.end(), '_'), n.end());
                             return n;
                         });

TEST(FixtureReplays, EveryScreenVisitsEveryScreen) {
    fs::path d = TempDir("fixture_every_screen_trace");
    auto t = Trace("every_screen.replay", d);
    ASSERT_FALSE(t.empty());
    // The screens in the order the run meets them, each change once.
    std::vector<std::string> seen;
    auto screen = [](const nlohmann::json& j) -> std::string {
        if (j["room"] == "start") return "title";
        const auto& g = j["game"];
        if (g["lost"] == true) return "defeat";
        if (g["started"] == false) return "select";
        return j["globals"]["pause"] == 1.0 ? "pause" : "joust";
    };
    for (const auto& j : t)
        if (seen.empty() || seen.back() != screen(j)) seen.push_back(screen(j));
    const std::vector<std::string> expected = {"title", "select", "joust", "pause", "joust", "pause", "joust",
                                               "pause", "joust", "defeat", "select", "joust", "pause",
                                               "select", "title"};
    EXPECT_EQ(seen, expected);
    // The run ends by QUIT, before the frames it was given.
    EXPECT_LT(t.size(), 4000u);
}

TEST(FixtureReplays, TheDefeatIsLostToTheEnd) {
    fs::path d = TempDir("fixture_defeat_trace");
    auto t = Trace("defeat.replay", d);
    ASSERT_FALSE(t.empty());
    // The pad chose the second character and Handicap; the defeat screen opened on SAME CHARACTER.
    EXPECT_EQ(t.back()["game"]["lost"], true);
    EXPECT_EQ(t.back()["globals"]["handicap"], 1.0);
    EXPECT_EQ(t.back()["globals"]["lastskin1"], 1);
    EXPECT_EQ(t.back()["focus"]["screen"], "defeat");
    EXPECT_EQ(t.back()["focus"]["control"], "same_characters");
}

TEST(FixtureReplays, FourPlayersJoinOnTheSelectScreenAndJoustTogether) {
    fs::path d = TempDir("fixture_coop_trace");
    auto t = Trace("coop.replay", d);
    ASSERT_FALSE(t.empty());
    const auto& last = t.back();
    EXPECT_EQ(last["game"]["players"], 4);
    std::vector<std::string> devices;
    for (const auto& p : last["player"]) devices.push_back(p["device"]);
    EXPECT_EQ(devices, (std::vector<std::string>{"keyboard1", "bot", "keyboard3", "pad2"}));
}
