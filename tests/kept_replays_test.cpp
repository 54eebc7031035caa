// The last matches kept as replays in the data folder: a won match is kept
// under its result and time, the replay verifies and tells that same time,
// and a replay watched writes nothing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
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
// The records screen's focus of a trace line, when it moved there.
void TakeRecordsFocus(const nlohmann::json& j, std::vector<std::string>& focused) {
    const auto f = j.find("focus");
    if (f == j.end() || !f->is_object() || f->value("screen", "") != "records") return;
    const std::string control = f->value("control", "");
    if (focused.empty() || focused.back() != control) focused.push_back(control);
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

    // One time of the joust: the records' fastest victory is the replay's.
    const auto stats = nlohmann::json::parse(Slurp(d / "data/stats.json"));
    const long long won = stats["characters"]["Sire Rouge"]["fastest_victory"].get<long long>();

    // Anyone with the file can check the time: the replay verifies and prints it.
    fs::copy_file(d / "data/replays" / names[0], d / "won.replay");
    fs::remove_all(d / "data");
    r = Game("--headless --replay " + (d / "won.replay").string() + " --verify", d);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("every checkpoint as recorded\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(": match 1 won in " + time + " (" + std::to_string(won) + " frames in the joust)"),
              std::string::npos)
        << time << ", " << won << " frames in the records\n" << r.out;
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

TEST(KeptReplays, WatchOnTheDefeatIsReachedByKeysAndNamesTheMatchItWouldPlay) {
    fs::path d = TempDir("kept_watch");
    // The fixture's defeat, then Right from SAME CHARACTER to WATCH and Enter.
    std::ofstream(d / "watch.script") << Slurp(fs::path(TF_FIXTURE_DIR) / "defeat.script")
                                      << "3300 press RIGHT\n3320 press ENTER\n";
    for (bool folder : {true, false}) {
        SCOPED_TRACE(folder ? "with a data folder" : "without one");
        Outcome r = Game("--headless --seed 1 --frames 3400 --script " + (d / "watch.script").string() +
                             (folder ? " --data-dir " + (d / "data").string() : std::string()) + " --trace " +
                             (d / "t.jsonl").string(),
                         d);
        ASSERT_EQ(r.code, 0) << r.err;
        bool focused = false;
        std::vector<std::string> said;
        std::istringstream lines(Slurp(d / "t.jsonl"));
        for (std::string line; std::getline(lines, line);) {
            auto j = nlohmann::json::parse(line);
            if (j["focus"].is_object() && j["focus"]["screen"] == "defeat" && j["focus"]["control"] == "watch")
                focused = true;
            for (auto& l : j["log"])
                if (l.get<std::string>().rfind("watch: ", 0) == 0) said.push_back(l);
        }
        EXPECT_TRUE(focused);
        ASSERT_EQ(said.size(), 2u) << r.err;
        EXPECT_EQ(said[0], "watch: the replay of this match asked for");
        if (folder) {
            auto names = Replays(d / "data/replays");
            ASSERT_EQ(names.size(), 1u);
            std::smatch m;
            ASSERT_TRUE(std::regex_match(names[0], m, std::regex(R"(000001-lost-(\d+)m(\d\d)\.(\d\d)s\.replay)")));
            EXPECT_EQ(said[1].rfind("watch: match 1, lost in " + m[1].str() + ":" + m[2].str() + "." + m[3].str(), 0),
                      0u)
                << said[1];
        } else {
            EXPECT_EQ(said[1], "watch: this run keeps no replays (no data folder)");
        }
    }
}

TEST(KeptReplays, TheRecordsScreensListKeepsAndWatchesAKeptMatchAfterTheFrame) {
    fs::path d = TempDir("kept_list");
    fs::create_directories(d / "data/replays");
    std::ofstream(d / "data/replays/000001-won-11m22.08s.replay") << "older";
    std::ofstream(d / "data/replays/000002-lost-0m26.50s.replay") << "newer";
    // Past the logo and the slide, up to the trophy, in, down to the list:
    // KEEP on the newest, then left to its WATCH.
    std::ofstream(d / "keys.txt") << "5 press SPACE\n10 press SPACE\n300 press UP\n305 press ENTER\n"
                                  << "310 press DOWN\n315 press DOWN\n320 press DOWN\n325 press DOWN\n"
                                  << "330 press ENTER\n340 press LEFT\n345 press ENTER\n";
    Outcome r = Game("--headless --frames 360 --script " + (d / "keys.txt").string() + " --trace " +
                         (d / "t.jsonl").string() + " --data-dir " + (d / "data").string() + " --record " +
                         (d / "list.replay").string(),
                     d);
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<std::string> focused, said;
    std::istringstream lines(Slurp(d / "t.jsonl"));
    for (std::string line; std::getline(lines, line);) {
        auto j = nlohmann::json::parse(line);
        TakeRecordsFocus(j, focused);
        for (auto& l : j["log"])
            if (l.get<std::string>().rfind("keep: ", 0) == 0 || l.get<std::string>().rfind("watch: ", 0) == 0)
                said.push_back(l);
    }
    EXPECT_NE(std::find(focused.begin(), focused.end(), "keep 000002-lost-0m26.50s"), focused.end());
    EXPECT_EQ(focused.back(), "watch 000002-lost-0m26.50s") << "the focus stays on the match once kept";
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[0], "keep: 000002-lost-0m26.50s.kept.replay");
    EXPECT_EQ(said[1], "watch: 000002-lost-0m26.50s.kept.replay, kept in " + (d / "data/replays").string());
    EXPECT_EQ(Replays(d / "data/replays"),
              (std::vector<std::string>{"000001-won-11m22.08s.replay", "000002-lost-0m26.50s.kept.replay"}));

    // The list reached the run as its input: the recording holds it, before
    // the KEEP and after, and plays back the same focus with the folder gone.
    const std::string recorded = Slurp(d / "list.replay");
    EXPECT_NE(recorded.find("\n0 kept_list 2\n0 kept 0 000002-lost-0m26.50s.replay\n0 kept 1 000001-won-11m22.08s.replay\n"),
              std::string::npos)
        << recorded;
    EXPECT_NE(recorded.find(" kept 0 000002-lost-0m26.50s.kept.replay\n"), std::string::npos) << "the mark, once kept";
    fs::remove_all(d / "data");
    r = Game("--headless --replay " + (d / "list.replay").string() + " --verify --trace " + (d / "v.jsonl").string(), d);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("every checkpoint as recorded"), std::string::npos) << r.out;
    std::vector<std::string> replayed;
    std::istringstream again(Slurp(d / "v.jsonl"));
    for (std::string line; std::getline(again, line);) TakeRecordsFocus(nlohmann::json::parse(line), replayed);
    EXPECT_EQ(replayed, focused);
    EXPECT_FALSE(fs::exists(d / "data")) << "a replay keeps nothing and watches nothing";
}
