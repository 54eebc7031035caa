// Bot partners from the command line and from settings.json, as the harness
// runs them: who plays with what in the trace, and a recording that plays
// back with the partners' presses.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "run_game.h"

using namespace rungame;

namespace {
std::vector<std::pair<int, std::string>> Seats(const nlohmann::json& frame) {
    std::vector<std::pair<int, std::string>> out;
    for (const auto& p : frame["player"]) out.push_back({p["skin"].get<int>(), p["device"].get<std::string>()});
    return out;
}
}  // namespace

TEST(CoopHarness, BotPartnersFromTheCommandLineOrTheSettings) {
    struct Case {
        const char* args;
        const char* settings;  // settings.json in the data folder; null: none
        std::vector<std::pair<int, std::string>> seats;  // each knight's character and device
    };
    const Case cases[] = {
        {"", nullptr, {{0, "keyboard1"}}},
        {"--bot-partners 2 --partner-skins 4,6", nullptr, {{0, "keyboard1"}, {4, "bot"}, {6, "bot"}}},
        // A partner given player 1's character, or none, takes the next free one (unlocked first).
        {"--bot-partners 2 --partner-skins 0", nullptr, {{0, "keyboard1"}, {1, "bot"}, {2, "bot"}}},
        {"", "{\"bot_partners\": 1}", {{0, "keyboard1"}, {1, "bot"}}},
        {"--bot-partners 0", "{\"bot_partners\": 3}", {{0, "keyboard1"}}},  // the command line wins
    };
    for (const Case& c : cases) {
        fs::path d = TempDir("coop_harness");
        std::string args = std::string("--headless --frames 120 --room Room1 --set choosecharacter=0 --trace ") +
                           (d / "t.jsonl").string() + " " + c.args;
        if (c.settings) {
            std::ofstream(d / "settings.json") << c.settings;
            args += " --settings " + (d / "settings.json").string();
        }
        Outcome r = Game(args, d);
        ASSERT_EQ(r.code, 0) << c.args << ": " << r.err;
        const nlohmann::json last = nlohmann::json::parse(LastLine(d / "t.jsonl"));
        EXPECT_EQ(Seats(last), c.seats) << c.args;
        EXPECT_EQ(last["game"]["players"], c.seats.size()) << c.args;
    }
}

TEST(CoopHarness, AFourBotRecordingPlaysBackAsRecorded) {
    fs::path d = TempDir("coop_record");
    Outcome r = Game("--headless --frames 2400 --seed 6 --room Room1 --set choosecharacter=0 --bot --bot-partners 3 "
                     "--partner-skins 5,7,9 --record " + (d / "four.replay").string(),
                     d);
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string replay = Slurp(d / "four.replay");
    EXPECT_NE(replay.find("\npartners 3 5 7 9\n"), std::string::npos);
    for (const char* p : {" bot_down 2 ", " bot_down 3 ", " bot_down 4 "}) EXPECT_NE(replay.find(p), std::string::npos) << p;
    Outcome v = Game("--headless --replay " + (d / "four.replay").string() + " --verify", d);
    EXPECT_EQ(v.code, 0) << v.err;
}
