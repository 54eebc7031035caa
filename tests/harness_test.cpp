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
// Runs the built game as a child process and checks what it leaves behind: exit code, stderr text,
// trace, screenshot, save, settings and replay files. A test takes a fresh folder from TempDir,
// writes scripts or settings into it, calls Game with the options, then reads the results back
// through Slurp, LastTraceLine or TraceLines. Nothing passes between a test and the game except
// through the command line and the file system. A later Game call in the same folder overwrites
// stderr.txt, and a trace too if the name is reused, so results have to be read before the next
// run.
struct Outcome {
    int code;
    std::string err;
};

// The process id keeps test processes running side by side apart. Tests within one process share
// that id, so each needs its own name: a reused one would wipe the earlier test's folder. The
// folder stays after the test, leaving its traces there to look at.
fs::path TempDir(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("tiltfeather_test_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

// The arguments go to the shell unquoted, so a space or a shell character in a path would split or
// change the command.
Outcome Game(const std::string& args, const fs::path& dir) {
    std::string errFile = (dir / "stderr.txt").string();
    std::string cmd = std::string(TF_BINARY) + " " + args + " 2>" + errFile;
    int rc = std::system(cmd.c_str());
    std::ifstream in(errFile);
    std::stringstream ss;
    ss << in.rdbuf();
    // std::system returns a wait status, not the exit code: an exit with 1 typically comes back as
    // 256, and WEXITSTATUS turns that into 1.
    return {WEXITSTATUS(rc), ss.str()};
}

// Binary mode keeps the bytes as they are for exact comparison. A file that cannot be opened gives
// an empty string, not an error, so callers that need the file must check for content.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
}  // namespace

TEST(Harness, SameSeedAndScriptGiveIdenticalTraces) {
    fs::path d = TempDir("determinism");
    // Each script line is a frame number, a command and its arguments. The temporary stream closes
    // at the end of the statement, which puts the whole script on disk before the game starts.
    std::ofstream(d / "script.txt") << "# fly about\n5 down D\n20 press W\n40 press W\n60 up D\n61 down A\n"
                                       "90 press S\n200 click 700 400\n";
    // Both runs share this string, so only the trace's name differs between them.
    std::string base = "--headless --frames 900 --room Room1 --set choosecharacter=0 --bot --seed 9 --script " +
                       (d / "script.txt").string();
    ASSERT_EQ(Game(base + " --trace " + (d / "a.jsonl").string(), d).code, 0);
    ASSERT_EQ(Game(base + " --trace " + (d / "b.jsonl").string(), d).code, 0);
    std::string a = Slurp(d / "a.jsonl"), b = Slurp(d / "b.jsonl");
    // Two missing traces would both read as empty strings and compare equal, so the content is
    // checked first.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    // One JSON object per frame, with the documented keys.
    std::istringstream lines(a);
    std::string line;
    int n = 0;
    while (std::getline(lines, line)) {
        auto j = nlohmann::json::parse(line);
        // Frames count from 0 without gaps: the 900 lines are frames 0 to 899.
        EXPECT_EQ(j["frame"], n);
        for (const char* k : {"room", "globals", "settings", "player", "walls", "blocks", "platforms", "sounds", "log", "game",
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
        // A default-constructed json is null, which marks that no line has been read yet. Only the
        // first frame is kept here, while last is replaced on each line.
        if (first.is_null()) first = j;
        last = j;
        ASSERT_EQ(j["walls"], j["blocks"].size());
        ASSERT_EQ(j["platforms"].size(), 6u);
        // The five ledges: each picture stays centred under its block.
        for (size_t i = 0; i < 5; ++i) {
            const auto &b = j["blocks"][i], &p = j["platforms"][i];
            // An exact comparison of doubles: the offset has to be half the width on every frame,
            // so a picture lagging its block by even one step fails.
            ASSERT_EQ(p["x"].get<double>() - b["x"].get<double>(), b["w"].get<double>() / 2)
                << "ledge " << i << ", frame " << j["frame"];
        }
    }
    ASSERT_EQ(last["frame"], 1199);
    for (size_t i = 0; i < 6; ++i) {
        const auto &b0 = first["blocks"][i], &b1 = last["blocks"][i];
        EXPECT_FALSE(b0["activated"].get<bool>());
        EXPECT_TRUE(b1["activated"].get<bool>());
        // The keys go down on frame 5 and the last frame is 1199, which makes 1199 - 5 = 1194
        // counts.
        EXPECT_EQ(b1["timer"], 1200 - 6);
        const double dx = b1["x"].get<double>() - b0["x"].get<double>();
        const double dy = b1["y"].get<double>() - b0["y"].get<double>();
        // Of the 1194 counts the first 900 pass without movement, leaving 294 frames at half a
        // unit each, or 147. Adding both axes lets one formula serve blocks that move sideways and
        // blocks that move vertically. Halves are exact in binary, so no tolerance is needed.
        EXPECT_EQ(std::abs(dx) + std::abs(dy), 0.5 * (1200 - 6 - 900)) << "block " << i;
    }
    EXPECT_GT(last["blocks"][1]["x"].get<double>(), first["blocks"][1]["x"].get<double>())
        << "the middle ledge, centred on the centre line, goes right";
    EXPECT_EQ(last["blocks"][5]["h"], 192) << "the lower floor";
}

TEST(Harness, ScreenshotIsWrittenWithoutADisplay) {
    fs::path d = TempDir("shot");
    // With 30 frames numbered from 0, frame 29 is the last one, so the picture is asked for at the
    // very end of the run.
    Outcome r = Game("--headless --frames 30 --room Room1 --set choosecharacter=0 --screenshot 29:" +
                     (d / "arena.png").string(),
                 d);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_TRUE(fs::exists(d / "arena.png"));
    // An empty file would pass the existence check; the size floor asks for real image data.
    EXPECT_GT(fs::file_size(d / "arena.png"), 10000u);
}

TEST(Harness, BadInputIsNamed) {
    fs::path d = TempDir("bad");
    std::ofstream(d / "bad.txt") << "10 down NOSUCHKEY\n";
    Outcome r = Game("--headless --frames 5 --script " + (d / "bad.txt").string(), d);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("line 1"), std::string::npos) << r.err;
    // The number is the largest signed 64-bit value, so it parses as an integer yet must still be
    // refused as a frame. The valid first line shows that the message counts lines from 1 and
    // names the second.
    std::ofstream(d / "overflow.txt") << "0 down A\n9223372036854775807 press A\n";
    r = Game("--headless --frames 5 --script " + (d / "overflow.txt").string(), d);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("line 2: frame '9223372036854775807'"), std::string::npos) << r.err;
    r = Game("--headless --frames 5 --set nosuchglobal=1", d);
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.err.find("nosuchglobal"), std::string::npos) << r.err;
    // A broken image file stops the game with a message naming it.
    fs::copy(fs::path(TF_ASSET_DIR), d / "assets", fs::copy_options::recursive);
    // Only the copy in the test's folder is overwritten; the real assets are left alone for the
    // other tests.
    std::ofstream(d / "assets/sprites/arena/sWall.svg", std::ios::trunc) << "not an svg";
    r = Game("--headless --frames 5 --assets " + (d / "assets").string(), d);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("sWall.svg"), std::string::npos) << r.err;
}

TEST(Harness, SaveFileIsCreatedInTheDataDir) {
    fs::path d = TempDir("save");
    Outcome r = Game("--headless --frames 3 --room Room1 --data-dir " + d.string(), d);
    ASSERT_EQ(r.code, 0) << r.err;
    // The whole file is compared, 36 values with one on each line, so a change to the number,
    // order or starting value of the saved entries has to be made here too.
    EXPECT_EQ(Slurp(d / "savegametiltfeather.txt"),
              "1\n1\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n"
              "0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n"
              "1\n0\n0\n0\n");
}

TEST(Harness, SecondCopyOnTheSameFolderPlaysWithoutSaving) {
    fs::path d = TempDir("twocopies");
    fs::path data = d / "data";
    // This store lives in the test process and holds its claim until the end of the test. It has
    // to outlive the Game call, or the child would find the folder free. An empty string from
    // Claim means that the claim succeeded.
    DirFileStore first(data.string());
    ASSERT_EQ(first.Claim(), "");
    Outcome r = Game("--headless --frames 3 --room Room1 --data-dir " + data.string(), d);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("another copy of Tiltfeather is using"), std::string::npos) << r.err;
    // The exit code alone would not show that saving was held back; the missing file does.
    EXPECT_FALSE(fs::exists(data / "savegametiltfeather.txt"));
}

TEST(Harness, SurvivesARandomBarrageOfInput) {
    // Keys, clicks, focus changes, debug keys and the pad at random moments, with the
    // bot flying: the game must neither crash nor stall.
    fs::path d = TempDir("barrage");
    std::ofstream script(d / "script.txt");
    // A fixed start and a hand-written generator give the same script on each run, so a failure
    // can be repeated.
    uint32_t state = 12345;
    auto next = [&](uint32_t n) {
        state = state * 1664525u + 1013904223u;
        // The low bits of a generator that wraps at a power of two repeat after short periods, so
        // the lowest eight are dropped before the remainder is taken.
        return (state >> 8) % n;
    };
    // The draws below use the literal sizes 18 for the keys and 9 for the buttons; a name added to
    // either array is not picked until its number is raised.
    const char* keys[] = {"A", "D", "W", "S", "LEFT", "UP", "ESCAPE", "ENTER", "F", "T", "Y", "P", "O", "N", "M", "K", "L", "U"};
    const char* buttons[] = {"a", "b", "x", "start", "dpleft", "dpright", "dpup", "dpdown", "leftshoulder"};
    bool plugged = false;
    // The gap between events is 1 to 25 frames, so frame numbers rise strictly and no two events
    // share a frame.
    for (long f = 0; f < 8000; f += 1 + long(next(25))) {
        switch (next(6)) {
            case 0: script << f << " click " << next(1366) << " " << next(768) << "\n"; break;
            case 1: script << f << " " << (next(2) ? "blur" : "focus") << "\n"; break;
            case 2:  // the pad: plugged in and out, its buttons and stick
                // An unplugged pad can only be plugged in. Once it is in, one draw in eight pulls
                // it out, and the rest go to its buttons and stick, so those commands are written
                // only while a pad is present.
                if (!plugged || next(8) == 0) {
                    script << f << (plugged ? " pad_remove" : " pad_add") << "\n";
                    plugged = !plugged;
                } else if (next(2)) {
                    script << f << " pad_press " << buttons[next(9)] << "\n";
                } else {
                    // The draw covers 0 to 65535; taking off 32768 gives -32768 to 32767, the full
                    // range of a signed 16-bit value.
                    script << f << " pad_axis " << (next(2) ? "leftx " : "lefty ") << long(next(65536)) - 32768 << "\n";
                }
                break;
            // Draws 3, 4 and 5 all land here, so about half of the events are key presses.
            default: script << f << " press " << keys[next(18)] << "\n"; break;
        }
    }
    // Unlike the one-statement streams elsewhere, this one has a name and stays open, so it must
    // be closed before the game reads the script or the buffered end would be lacking.
    script.close();
    Outcome r = Game("--headless --frames 8000 --room Room1 --set debug=1 --bot --seed 3 --script " +
                         (d / "script.txt").string() + " --trace " + (d / "t.jsonl").string(),
                     d);
    ASSERT_EQ(r.code, 0) << r.err;
    std::ifstream in(d / "t.jsonl");
    long lines = 0;
    std::string line, last;
    while (std::getline(in, line)) {
        ++lines;
        // The swap keeps the newest line without copying it; getline overwrites whatever lands in
        // line.
        last.swap(line);
    }
    // Every frame, unless the barrage found the way out: Escape leaves the
    // select screen, Escape on the title brings the focus to QUIT, and Enter uses it.
    if (lines != 8000) {
        // This is a plain text search, so it depends on the trace writing these three keys in this
        // order and without spaces.
        EXPECT_NE(last.find(R"("focus":{"control":"QUIT","lit":true,"screen":"title"})"), std::string::npos)
            << "the run stopped after " << lines << " frames, not by QUIT: " << last.substr(0, 300);
    }
}

namespace {
// An empty or missing trace leaves last empty, and parse then throws, which fails the calling
// test.
nlohmann::json LastTraceLine(const fs::path& trace) {
    std::istringstream lines(Slurp(trace));
    std::string line, last;
    while (std::getline(lines, line)) last = line;
    return nlohmann::json::parse(last);
}

// The knight's lowest y while SPACE is pressed now and then: a flap lifts it.
double HighestWithSpace(const std::string& settingsArgs, const fs::path& d) {
    std::ofstream(d / "space.txt") << "40 press SPACE\n50 press SPACE\n60 press SPACE\n";
    Outcome r = Game("--headless --frames 90 --room Room1 --set choosecharacter=0 " + settingsArgs + " --script " +
                         (d / "space.txt").string() + " --trace " + (d / "space.jsonl").string(),
                     d);
    EXPECT_EQ(r.code, 0) << r.err;
    std::istringstream lines(Slurp(d / "space.jsonl"));
    std::string line;
    // Starts above any real position, so the first frame with a player replaces it.
    double top = 1e9;
    while (std::getline(lines, line)) {
        auto j = nlohmann::json::parse(line);
        // A frame may have no player, and indexing its empty array would be invalid, so such
        // frames are passed over.
        if (!j["player"].empty()) top = std::min(top, j["player"][0]["y"].get<double>());
    }
    return top;
}
}  // namespace

TEST(Harness, TheTraceShowsTheSettingsOfTheDataFolderOrOfSettingsFile) {
    fs::path d = TempDir("settings");
    const char* mine = R"({"master_volume": 30, "music_volume": 20, "effects_volume": 10, "screen_shake": "off",
        "reduced_flashing": true, "touch_keys": "on", "fullscreen": false, "vsync": false,
        "bindings": {"left": "J", "right": "L", "flap": "SPACE", "ability": "K"}})";
    // The settings object is compared as a whole, so a setting added to the trace must be added
    // here as well.
    const nlohmann::json want = {{"master_volume", 30}, {"music_volume", 20}, {"effects_volume", 10},
                                 {"screen_shake", "off"}, {"reduced_flashing", true}, {"touch_keys", "on"},
                                 {"fullscreen", false}, {"vsync", false},
                                 {"bindings", {{"left", "J"}, {"right", "L"}, {"flap", "SPACE"}, {"ability", "K"}}}};
    fs::create_directories(d / "data");
    std::ofstream(d / "data" / "settings.json") << mine;
    std::ofstream(d / "other.json") << R"({"screen_shake": "reduced"})";
    const std::string run = "--headless --frames 2 --trace " + (d / "t.jsonl").string();
    Outcome r = Game(run + " --data-dir " + (d / "data").string(), d);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(LastTraceLine(d / "t.jsonl")["settings"], want);
    // --settings starts from another file; the data folder's is not read.
    r = Game(run + " --data-dir " + (d / "data").string() + " --settings " + (d / "other.json").string(), d);
    ASSERT_EQ(r.code, 0) << r.err;
    nlohmann::json other = LastTraceLine(d / "t.jsonl")["settings"];
    EXPECT_EQ(other["screen_shake"], "reduced");
    // The second file sets only the screen shake. The volume of 100 and the W are defaults; 30 and
    // SPACE would show that the data folder's file had been read after all.
    EXPECT_EQ(other["master_volume"], 100);
    EXPECT_EQ(other["bindings"]["flap"], "W");
    // A --set of player 1's keys is what the game reads, and what the trace shows.
    r = Game(run + " --settings " + (d / "other.json").string() + " --set player1_up=32", d);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(LastTraceLine(d / "t.jsonl")["settings"]["bindings"]["flap"], "SPACE");
}

TEST(Harness, PlayerOnesKeysComeFromTheSettings) {
    fs::path d = TempDir("settings_keys");
    // W is the default flap key, so giving it to the ability swaps its role instead of leaving one
    // key on two actions.
    std::ofstream(d / "space.json") << R"({"bindings": {"flap": "SPACE", "ability": "W"}})";
    double still = HighestWithSpace("", d);
    double flown = HighestWithSpace("--settings " + (d / "space.json").string(), d);
    // Both runs use the same script and differ only in the settings. Since y grows downwards, a
    // flight at least 50 higher gives a smaller number.
    EXPECT_LT(flown, still - 50) << "SPACE flaps once it is bound to the flap";
}

TEST(Harness, ADamagedSettingsFileIsReportedAndTheSaveFileStaysAsItIs) {
    fs::path d = TempDir("settings_damaged");
    std::string save;
    // Four leading ones differ from a new save file, which starts with two, so a save replaced by
    // the defaults would be noticed.
    for (int i = 0; i < 36; ++i) save += i < 4 ? "1\n" : "0\n";
    std::ofstream(d / "savegametiltfeather.txt") << save;
    std::ofstream(d / "settings.json") << "{\"vsync\": maybe}";
    Outcome r = Game("--headless --frames 400 --trace " + (d / "t.jsonl").string() + " --data-dir " + d.string(), d);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("the settings file " + (d / "settings.json").string() + " is damaged (not valid JSON at line 1"),
              std::string::npos)
        << r.err;
    // The damaged text is kept under a new name, so the player's own file is not lost when the
    // defaults take over.
    EXPECT_EQ(Slurp(d / "settings.json.damaged-1"), "{\"vsync\": maybe}");
    EXPECT_EQ(LastTraceLine(d / "t.jsonl")["settings"]["vsync"], true) << "the defaults are used";
    EXPECT_EQ(Slurp(d / "savegametiltfeather.txt"), save);
    EXPECT_EQ(r.err.find("save file"), std::string::npos) << r.err;
    // The same file given with --settings is a mistake to stop at.
    std::ofstream(d / "bad.json") << "{\"vsync\": maybe}";
    r = Game("--headless --frames 2 --settings " + (d / "bad.json").string(), d);
    EXPECT_EQ(r.code, 1);
    // The full text is compared, so nothing else may be written to stderr. Column 11 is the m of
    // maybe, counting the opening brace as column 1.
    EXPECT_EQ(r.err, "tiltfeather: --settings " + (d / "bad.json").string() + ": not valid JSON at line 1, column 11\n");
    r = Game("--headless --frames 2 --settings " + (d / "none.json").string(), d);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("--settings: cannot read"), std::string::npos) << r.err;
}

TEST(Harness, TouchKeysShowAfterATouchOnlyAsTheSettingsSay) {
    fs::path d = TempDir("touch");
    // The pointer held on the left touch key (bottom left) from frame 40 to 80, by mouse or by finger.
    std::ofstream(d / "mouse.txt") << "40 move 100 668\n40 lmb_down\n80 lmb_up\n";
    std::ofstream(d / "finger.txt") << "40 touch_down 100 668\n80 touch_up\n";
    std::ofstream(d / "on.json") << R"({"touch_keys": "on"})";
    std::ofstream(d / "off.json") << R"({"touch_keys": "off"})";
    // Returns the player's x on the last frame. The settings text is appended straight after the
    // script's path, so it must be empty or begin with a space.
    auto x = [&](const std::string& script, const std::string& settings) {
        Outcome r = Game("--headless --frames 90 --room Room1 --set choosecharacter=0 --script " + (d / script).string() +
                             settings + " --trace " + (d / "t.jsonl").string(),
                         d);
        EXPECT_EQ(r.code, 0) << r.err;
        return LastTraceLine(d / "t.jsonl")["player"][0]["x"].get<double>();
    };
    // By default the mouse does not bring up the touch keys, so this run gives the position of a
    // knight nobody steers.
    const double still = x("mouse.txt", "");
    EXPECT_LT(x("finger.txt", ""), still - 50) << "auto: a touch shows the keys, and they act";
    EXPECT_LT(x("mouse.txt", " --settings " + (d / "on.json").string()), still - 50) << "on: the mouse works them too";
    // Runs with the same input are repeatable, so an ignored touch must end at exactly the same x,
    // with no tolerance.
    EXPECT_EQ(x("finger.txt", " --settings " + (d / "off.json").string()), still) << "off: no keys, not even by touch";
}

namespace {
// The trace has one line per frame from frame 0, so an index into the result is the frame number.
std::vector<nlohmann::json> TraceLines(const fs::path& trace) {
    std::istringstream lines(Slurp(trace));
    std::string line;
    std::vector<nlohmann::json> out;
    while (std::getline(lines, line)) out.push_back(nlohmann::json::parse(line));
    return out;
}
}  // namespace

TEST(Harness, TheSettingsFromTheTitleByKeys) {
    fs::path d = TempDir("settings_by_keys");
    // Past the logo and the slide; up from PLAY to the records' trophy and right to the cog; in; down to the shake, one step right;
    // to the flap's key, bound to SPACE; back out.
    std::ofstream(d / "keys.txt") << "5 press SPACE\n10 press SPACE\n300 press UP\n303 press RIGHT\n310 press ENTER\n"
                                     "320 press DOWN\n325 press DOWN\n330 press DOWN\n335 press RIGHT\n"
                                     "340 press TAB\n345 press TAB\n350 press TAB\n355 press TAB\n360 press TAB\n"
                                     "362 press TAB\n363 press TAB\n365 press TAB\n366 press TAB\n367 press TAB\n368 press ENTER\n375 press SPACE\n"
                                     "385 press ESCAPE\n";
    Outcome r = Game("--headless --frames 400 --script " + (d / "keys.txt").string() + " --trace " +
                         (d / "t.jsonl").string() + " --data-dir " + (d / "data").string(),
                     d);
    ASSERT_EQ(r.code, 0) << r.err;
    auto t = TraceLines(d / "t.jsonl");
    // Checks read the trace a little after the key press they test, here two frames after RIGHT on
    // 303. Moving a press in the script means moving its check too.
    EXPECT_EQ(t[305]["focus"]["control"], "SETTINGS");
    EXPECT_EQ(t[315]["focus"], (nlohmann::json{{"screen", "settings"}, {"control", "master_volume"}, {"lit", true}}));
    EXPECT_EQ(t[336]["settings"]["screen_shake"], "reduced");
    // Ten presses of TAB lead from the screen shake to this control; another focusable control
    // between them would need one more.
    EXPECT_EQ(t[369]["focus"]["control"], "key_flap");
    // ENTER on frame 368 starts the rebinding, and the SPACE on 375 is taken as the new key rather
    // than as a press of the control.
    EXPECT_EQ(t[380]["settings"]["bindings"]["flap"], "SPACE");
    EXPECT_EQ(t[390]["focus"]["screen"], "title") << "Escape went back to the title";
    EXPECT_EQ(t[390]["focus"]["control"], "SETTINGS") << "with the focus on the cog";
    // The trace shows only the running game's values; reading the file proves that they were also
    // stored in the data folder.
    auto saved = nlohmann::json::parse(Slurp(d / "data" / "settings.json"));
    EXPECT_EQ(saved["screen_shake"], "reduced");
    EXPECT_EQ(saved["bindings"]["flap"], "SPACE");
}

TEST(Harness, TheSettingsFromThePauseByPad) {
    fs::path d = TempDir("settings_by_pad");
    // A joust paused with Start; up to the cog, in with A; down to the music, one step left;
    // B back to the pause, which stays paused; Start resumes.
    std::ofstream(d / "pad.txt") << "1 pad_add\n40 pad_press start\n50 pad_press dpup\n60 pad_press a\n"
                                    "70 pad_press dpdown\n80 pad_press dpleft\n90 pad_press b\n100 pad_press start\n";
    Outcome r = Game("--headless --frames 110 --room Room1 --set choosecharacter=0 --script " + (d / "pad.txt").string() +
                         " --trace " + (d / "t.jsonl").string(),
                     d);
    ASSERT_EQ(r.code, 0) << r.err;
    auto t = TraceLines(d / "t.jsonl");
    EXPECT_EQ(t[45]["globals"]["pause"], 1);
    // The pause screen names this control in lower case, while the title calls its own SETTINGS;
    // the comparison is exact.
    EXPECT_EQ(t[55]["focus"]["control"], "settings");
    EXPECT_EQ(t[65]["focus"]["screen"], "settings");
    EXPECT_EQ(t[85]["settings"]["music_volume"], 90);
    EXPECT_EQ(t[95]["focus"], (nlohmann::json{{"screen", "pause"}, {"control", "settings"}, {"lit", true}}));
    EXPECT_EQ(t[95]["globals"]["pause"], 1) << "B went back to the pause, not out of it";
    EXPECT_EQ(t[105]["globals"]["pause"], 0);
}

TEST(Harness, AReplayKeepsTheSettingsAndTheTouchesItWasRecordedWith) {
    fs::path d = TempDir("settings_replay");
    // SPACE flaps and the touch keys show only after a touch: both must hold again in the replay.
    std::ofstream(d / "mine.json") << R"({"bindings": {"flap": "SPACE"}, "screen_shake": "off"})";
    std::ofstream(d / "s.txt") << "40 press SPACE\n60 press SPACE\n80 touch_down 100 668\n110 touch_up\n";
    const std::string trace = " --trace " + (d / "a.jsonl").string();
    Outcome r = Game("--headless --frames 150 --room Room1 --set choosecharacter=0 --settings " + (d / "mine.json").string() +
                         " --script " + (d / "s.txt").string() + " --record " + (d / "run.replay").string() + trace,
                     d);
    ASSERT_EQ(r.code, 0) << r.err;
    // The line breaks on both sides make this match a whole line, so a longer command such as
    // touch_down would not satisfy it.
    EXPECT_NE(Slurp(d / "run.replay").find("\n80 touch\n"), std::string::npos);
    // No room, settings or script is passed here, so everything the run needs has to come out of
    // the replay file.
    r = Game("--headless --replay " + (d / "run.replay").string() + " --verify --trace " + (d / "b.jsonl").string(), d);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Slurp(d / "a.jsonl"), Slurp(d / "b.jsonl"));
    // The default flap key is W, so SPACE here can only have come from the recorded settings.
    EXPECT_EQ(LastTraceLine(d / "b.jsonl")["settings"]["bindings"]["flap"], "SPACE");
}
