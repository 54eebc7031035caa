// The game binary's headless mode, as the README documents it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "core/platform_if.h"

namespace fs = std::filesystem;

namespace {
struct Outcome {
    int code;
    std::string err;
};

fs::path TempDir(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("tiltfeather_test_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

Outcome Game(const std::string& args, const fs::path& dir) {
    std::string errFile = (dir / "stderr.txt").string();
    std::string cmd = std::string(TF_BINARY) + " " + args + " 2>" + errFile;
    int rc = std::system(cmd.c_str());
    std::ifstream in(errFile);
    std::stringstream ss;
    ss << in.rdbuf();
    return {WEXITSTATUS(rc), ss.str()};
}

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
}  // namespace

TEST(Harness, SameSeedAndScriptGiveIdenticalTraces) {
    fs::path d = TempDir("determinism");
    std::ofstream(d / "script.txt") << "# fly about\n5 down D\n20 press W\n40 press W\n60 up D\n61 down A\n"
                                       "90 press S\n200 click 700 400\n";
    std::string base = "--headless --frames 900 --room Room1 --set choosecharacter=0 --bot --seed 9 --script " +
                       (d / "script.txt").string();
    ASSERT_EQ(Game(base + " --trace " + (d / "a.jsonl").string(), d).code, 0);
    ASSERT_EQ(Game(base + " --trace " + (d / "b.jsonl").string(), d).code, 0);
    std::string a = Slurp(d / "a.jsonl"), b = Slurp(d / "b.jsonl");
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    // One JSON object per frame, with the documented keys.
    std::istringstream lines(a);
    std::string line;
    int n = 0;
    while (std::getline(lines, line)) {
        auto j = nlohmann::json::parse(line);
        EXPECT_EQ(j["frame"], n);
        for (const char* k : {"room", "globals", "player", "walls", "blocks", "platforms", "sounds", "log", "game",
                              "camera", "effects", "banners", "enemies", "eggs", "healeggs", "spawners"})
            EXPECT_TRUE(j.contains(k)) << k;
        ++n;
    }
    EXPECT_EQ(n, 900);
}

TEST(Harness, TheTraceFollowsTheArenaApartBlockByBlock) {
    fs::path d = TempDir("collapse");
    // The debug keys N and M start both stages; they move 900 frames later.
    std::ofstream(d / "script.txt") << "5 press N\n5 press M\n";
    ASSERT_EQ(Game("--headless --frames 1200 --room Room1 --set choosecharacter=0 --set debug=1 --script " +
                       (d / "script.txt").string() + " --trace " + (d / "t.jsonl").string(),
                   d)
                  .code,
              0);
    std::istringstream lines(Slurp(d / "t.jsonl"));
    std::string line;
    nlohmann::json first, last;
    while (std::getline(lines, line)) {
        auto j = nlohmann::json::parse(line);
        if (first.is_null()) first = j;
        last = j;
        ASSERT_EQ(j["walls"], j["blocks"].size());
        ASSERT_EQ(j["platforms"].size(), 6u);
        // The five ledges: each picture stays centred under its block.
        for (size_t i = 0; i < 5; ++i) {
            const auto &b = j["blocks"][i], &p = j["platforms"][i];
            ASSERT_EQ(p["x"].get<double>() - b["x"].get<double>(), b["w"].get<double>() / 2)
                << "ledge " << i << ", frame " << j["frame"];
        }
    }
    ASSERT_EQ(last["frame"], 1199);
    for (size_t i = 0; i < 6; ++i) {
        const auto &b0 = first["blocks"][i], &b1 = last["blocks"][i];
        EXPECT_FALSE(b0["activated"].get<bool>());
        EXPECT_TRUE(b1["activated"].get<bool>());
        EXPECT_EQ(b1["timer"], 1200 - 6);
        const double dx = b1["x"].get<double>() - b0["x"].get<double>();
        const double dy = b1["y"].get<double>() - b0["y"].get<double>();
        EXPECT_EQ(std::abs(dx) + std::abs(dy), 0.5 * (1200 - 6 - 900)) << "block " << i;
    }
    EXPECT_GT(last["blocks"][1]["x"].get<double>(), first["blocks"][1]["x"].get<double>())
        << "the middle ledge, centred on the centre line, goes right";
    EXPECT_EQ(last["blocks"][5]["h"], 192) << "the lower floor";
}

TEST(Harness, ScreenshotIsWrittenWithoutADisplay) {
    fs::path d = TempDir("shot");
    Outcome r = Game("--headless --frames 30 --room Room1 --set choosecharacter=0 --screenshot 29:" +
                     (d / "arena.png").string(),
                 d);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_TRUE(fs::exists(d / "arena.png"));
    EXPECT_GT(fs::file_size(d / "arena.png"), 10000u);
}

TEST(Harness, BadInputIsNamed) {
    fs::path d = TempDir("bad");
    std::ofstream(d / "bad.txt") << "10 down NOSUCHKEY\n";
    Outcome r = Game("--headless --frames 5 --script " + (d / "bad.txt").string(), d);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("line 1"), std::string::npos) << r.err;
    std::ofstream(d / "overflow.txt") << "0 down A\n9223372036854775807 press A\n";
    r = Game("--headless --frames 5 --script " + (d / "overflow.txt").string(), d);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("line 2: frame '9223372036854775807'"), std::string::npos) << r.err;
    r = Game("--headless --frames 5 --set nosuchglobal=1", d);
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.err.find("nosuchglobal"), std::string::npos) << r.err;
    // A broken image file stops the game with a message naming it.
    fs::copy(fs::path(TF_ASSET_DIR), d / "assets", fs::copy_options::recursive);
    std::ofstream(d / "assets/sprites/arena/sWall.svg", std::ios::trunc) << "not an svg";
    r = Game("--headless --frames 5 --assets " + (d / "assets").string(), d);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("sWall.svg"), std::string::npos) << r.err;
}

TEST(Harness, SaveFileIsCreatedInTheDataDir) {
    fs::path d = TempDir("save");
    Outcome r = Game("--headless --frames 3 --room Room1 --data-dir " + d.string(), d);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Slurp(d / "savegametiltfeather.txt"),
              "1\n1\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n"
              "0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n"
              "1\n0\n0\n0\n");
}

TEST(Harness, SecondCopyOnTheSameFolderPlaysWithoutSaving) {
    fs::path d = TempDir("twocopies");
    fs::path data = d / "data";
    DirFileStore first(data.string());
    ASSERT_EQ(first.Claim(), "");
    Outcome r = Game("--headless --frames 3 --room Room1 --data-dir " + data.string(), d);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("another copy of Tiltfeather is using"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(data / "savegametiltfeather.txt"));
}

TEST(Harness, SurvivesARandomBarrageOfInput) {
    // Keys, clicks, focus changes, debug keys and the pad at random moments, with the
    // bot flying: the game must neither crash nor stall.
    fs::path d = TempDir("barrage");
    std::ofstream script(d / "script.txt");
    uint32_t state = 12345;
    auto next = [&](uint32_t n) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    };
    const char* keys[] = {"A", "D", "W", "S", "LEFT", "UP", "ESCAPE", "ENTER", "F", "T", "Y", "P", "O", "N", "M", "K", "L", "U"};
    const char* buttons[] = {"a", "b", "x", "start", "dpleft", "dpright", "dpup", "dpdown", "leftshoulder"};
    bool plugged = false;
    for (long f = 0; f < 8000; f += 1 + long(next(25))) {
        switch (next(6)) {
            case 0: script << f << " click " << next(1366) << " " << next(768) << "\n"; break;
            case 1: script << f << " " << (next(2) ? "blur" : "focus") << "\n"; break;
            case 2:  // the pad: plugged in and out, its buttons and stick
                if (!plugged || next(8) == 0) {
                    script << f << (plugged ? " pad_remove" : " pad_add") << "\n";
                    plugged = !plugged;
                } else if (next(2)) {
                    script << f << " pad_press " << buttons[next(9)] << "\n";
                } else {
                    script << f << " pad_axis " << (next(2) ? "leftx " : "lefty ") << long(next(65536)) - 32768 << "\n";
                }
                break;
            default: script << f << " press " << keys[next(18)] << "\n"; break;
        }
    }
    script.close();
    Outcome r = Game("--headless --frames 8000 --room Room1 --set debug=1 --bot --seed 3 --script " +
                         (d / "script.txt").string() + " --trace " + (d / "t.jsonl").string(),
                     d);
    ASSERT_EQ(r.code, 0) << r.err;
    std::ifstream in(d / "t.jsonl");
    long lines = 0;
    std::string line;
    while (std::getline(in, line)) ++lines;
    EXPECT_EQ(lines, 8000);
}
