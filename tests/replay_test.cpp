// --record and --replay: a recorded run plays back to the very same trace, a
// replay that goes another way is stopped at the first checkpoint after it
// does with the frame and the section named, and a replay's own options
// cannot be overridden.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>

#include "run_game.h"

using namespace rungame;

namespace {
// A save file with the first six characters unlocked and the music off.
std::string SaveWithSixCharacters() {
    std::string s;
    for (int i = 0; i < 16; ++i) s += i < 6 ? "1\n" : "0\n";
    for (int i = 0; i < 16; ++i) s += "0\n";
    return s + "0\n0\n0\n0\n";
}

// Every kind of event a player makes, through the select screen, the joust,
// the pause and a lost focus.
const char* kPlayScript =
    "10 press D\n25 press D\n40 press A\n"
    "60 click 200 434   # Heal Every Wave\n"
    "70 move 700 400\n90 press ENTER\n"
    "120 down D\n160 press W\n180 press W\n200 up D\n210 down A\n230 press S\n260 up A\n"
    "300 press ESCAPE\n330 press ESCAPE\n360 blur\n380 focus\n400 press ESCAPE\n"
    "420 down RIGHT\n440 press UP\n470 up RIGHT\n";

// The replay's lines, and back.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l)) out.push_back(l);
    return out;
}
std::string Join(const std::vector<std::string>& lines) {
    std::string s;
    for (auto& l : lines) s += l + "\n";
    return s;
}
}  // namespace

TEST(Replay, ARecordedRunPlaysBackToTheSameTrace) {
    fs::path d = TempDir("replay_same");
    fs::create_directories(d / "data");
    std::ofstream(d / "data/savegametiltfeather.txt") << SaveWithSixCharacters();
    std::ofstream(d / "play.txt") << kPlayScript;
    Outcome r = Game("--headless --frames 600 --room Room1 --seed 4 --data-dir " + (d / "data").string() +
                         " --script " + (d / "play.txt").string() + " --record " + (d / "run.replay").string() +
                         " --trace " + (d / "a.jsonl").string(),
                     d);
    ASSERT_EQ(r.code, 0) << r.err;
    // The replay reads the save file it recorded, not the folder's.
    fs::remove_all(d / "data");
    r = Game("--headless --replay " + (d / "run.replay").string() + " --trace " + (d / "b.jsonl").string(), d);
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string a = Slurp(d / "a.jsonl"), b = Slurp(d / "b.jsonl");
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(a == b) << "the replay's trace differs from the recorded run's";
    r = Game("--headless --replay " + (d / "run.replay").string() + " --verify", d);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("600 frames, every checkpoint as recorded"), std::string::npos) << r.out;

    // The script did what it says: a character step, the toggle, the joust, the pauses.
    bool stepped = false, easy = false, started = false, paused = false;
    std::istringstream lines(a);
    std::string line;
    while (std::getline(lines, line)) {
        auto j = nlohmann::json::parse(line);
        if (!j["player"].empty() && j["player"][0]["skin"] == 2) stepped = true;
        easy = easy || j["globals"]["easymode"] == 1.0;
        started = started || j["game"]["started"] == true;
        paused = paused || j["globals"]["pause"] == 1.0;
    }
    EXPECT_TRUE(stepped && easy && started && paused) << stepped << easy << started << paused;

    // The recording holds the run's start and the events by frame.
    std::string rec = Slurp(d / "run.replay");
    EXPECT_EQ(rec.rfind("tiltfeather-replay 1\nseed 4\nroom Room1\ndisplay 1366x768\n", 0), 0u) << rec.substr(0, 200);
    EXPECT_NE(rec.find("\nfile savegametiltfeather.txt 72 1%0A1%0A"), std::string::npos);
    EXPECT_NE(rec.find("\n60 lmb_down\n"), std::string::npos);
    EXPECT_NE(rec.find("\n360 blur\n"), std::string::npos);
    EXPECT_NE(rec.find("\n599 hash "), std::string::npos) << "the last frame has a checkpoint";
    EXPECT_EQ(rec.substr(rec.size() - 8), "600 end\n");
}

TEST(Replay, ADivergenceIsNamedByItsFrameAndSection) {
    fs::path d = TempDir("replay_diverge");
    Outcome r = Game("--headless --frames 1500 --room Room1 --set choosecharacter=0 --bot --seed 2 --record " +
                         (d / "bot.replay").string(),
                     d);
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<std::string> lines = Lines(Slurp(d / "bot.replay"));
    ASSERT_EQ(Game("--headless --replay " + (d / "bot.replay").string() + " --verify", d).code, 0);

    // A checkpoint's globals hash changed: that frame, that section.
    std::vector<std::string> edited = lines;
    bool done = false;
    for (auto& l : edited) {
        if (l.rfind("119 hash ", 0) != 0) continue;
        // globals is the second section.
        size_t at = l.find(' ', std::string("119 hash ").size()) + 1;
        l.replace(at, 8, l.compare(at, 8, "00000000") == 0 ? "00000001" : "00000000");
        done = true;
    }
    ASSERT_TRUE(done);
    std::ofstream(d / "hash.replay") << Join(edited);
    r = Game("--headless --replay " + (d / "hash.replay").string() + " --verify", d);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("frame 119 differs from the recording, first in globals"), std::string::npos) << r.err;

    // A flap left out: the knight goes another way from that frame, and the
    // first checkpoint after it says so.
    edited = lines;
    long dropped = -1;
    for (size_t i = 0; i < edited.size() && dropped < 0; ++i) {
        std::smatch m;
        static const std::regex flap(R"((\d+) tap W)");
        if (std::regex_match(edited[i], m, flap) && std::stol(m[1]) >= 600) {
            dropped = std::stol(m[1]);
            edited.erase(edited.begin() + long(i));
        }
    }
    ASSERT_GE(dropped, 600);
    std::ofstream(d / "flap.replay") << Join(edited);
    r = Game("--headless --replay " + (d / "flap.replay").string() + " --verify", d);
    EXPECT_EQ(r.code, 1);
    const long checkpoint = (dropped / 60 + 1) * 60 - 1;
    EXPECT_NE(r.err.find("frame " + std::to_string(checkpoint) + " differs from the recording, first in player"),
              std::string::npos)
        << "dropped the flap of frame " << dropped << ": " << r.err;
    // Without --verify the replay plays on.
    EXPECT_EQ(Game("--headless --replay " + (d / "flap.replay").string(), d).code, 0);
}

TEST(Replay, TheReplayHoldsItsOwnStartAndIsReadStrictly) {
    fs::path d = TempDir("replay_options");
    ASSERT_EQ(Game("--headless --frames 5 --record " + (d / "r.replay").string(), d).code, 0);
    const std::string rp = (d / "r.replay").string();
    std::ofstream(d / "junk.txt") << "10 down A\n";
    std::ofstream(d / "empty.txt");
    struct Case {
        std::string args;
        int code;
        const char* says;
    } cases[] = {
        {"--headless --replay " + rp + " --seed 3", 2, "--seed cannot be used with --replay"},
        {"--headless --replay " + rp + " --set easymode=1", 2, "--set cannot be used with --replay"},
        {"--headless --replay " + rp + " --bot", 2, "--bot cannot be used with --replay"},
        {"--headless --replay " + rp + " --bot-partners 2", 2, "--bot-partners cannot be used with --replay"},
        {"--headless --replay " + rp + " --frames 9", 2, "--frames cannot be used with --replay"},
        {"--headless --replay " + rp + " --record " + (d / "x").string(), 2, "--record cannot be used"},
        {"--headless --verify", 2, "--verify checks a replay: it needs --replay FILE"},
        {"--headless --replay " + (d / "nosuch").string(), 1, "nosuch: no such file"},
        {"--headless --replay " + d.string(), 1, "not a regular file"},
        {"--headless --replay " + (d / "junk.txt").string() + " --verify", 1, "junk.txt: line 1: not a replay"},
        {"--headless --replay " + (d / "empty.txt").string() + " --verify", 1, "empty.txt: line 1: not a replay"},
    };
    for (const Case& c : cases) {
        Outcome r = Game(c.args, d);
        EXPECT_EQ(r.code, c.code) << c.args;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << " -> " << r.err;
    }
    // A recording that cannot be written stops the run before it starts.
    Outcome r = Game("--headless --frames 5 --record " + (d / "no/such/dir/r.replay").string(), d);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("cannot write the recording"), std::string::npos) << r.err;
}

TEST(Replay, AScreenshotDoesNotChangeTheRun) {
    // Drawing into a picture uses the draw-time random source where the
    // headless null renderer does not; later frames must not see it.
    fs::path d = TempDir("replay_shot");
    const std::string base = "--headless --frames 400 --room Room1 --set choosecharacter=0 --bot --seed 5 --trace ";
    ASSERT_EQ(Game(base + (d / "a.jsonl").string(), d).code, 0);
    ASSERT_EQ(Game(base + (d / "b.jsonl").string() + " --screenshot 100:" + (d / "s.png").string() +
                       " --screenshot 250:" + (d / "t.png").string(),
                   d)
                  .code,
              0);
    EXPECT_TRUE(Slurp(d / "a.jsonl") == Slurp(d / "b.jsonl"));
}
