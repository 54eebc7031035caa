// The whole way through the game's screens with the keyboard alone and
// with the gamepad alone, as the headless harness plays it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace fs = std::filesystem;

namespace {
// One step of the visit: what each way of playing does at that frame.
struct Step {
    long frame;
    const char* keys;  // script events after the frame number, ';' between two
    const char* pad;
};
const Step kVisit[] = {
    {0, "focus", "pad_add"},
    {5, "press ENTER", "pad_press a"},        // the logo
    {10, "press ENTER", "pad_press a"},       // the slide
    {60, "press ENTER", "pad_press a"},       // PLAY
    {80, "press ENTER", "pad_press a"},       // JOUST
    {150, "press ESCAPE", "pad_press start"}, // pause
    {160, "press ENTER", "pad_press a"},      // resume
    {170, "press BACKSPACE", "pad_press start"},
    {180, "press LEFT", "pad_axis leftx -32768;pad_axis leftx 0"},  // along to "same characters"
    {190, "press SPACE", "pad_press a"},      // a new match, started at once
    {200, "press ESCAPE", "pad_remove"},      // the pad unplugged mid-joust pauses it
    {205, "focus", "pad_add"},                // plugged in again, it works at once
    {210, "press ESCAPE", "pad_press start"}, // resumed
    {220, "press ESCAPE", "pad_press start"},
    {228, "down SHIFT;press TAB;up SHIFT", "pad_press leftshoulder"},  // back through the list: "same characters"
    {240, "press LEFT", "pad_press dpleft"},  // "choose characters"
    {250, "press ENTER", "pad_press a"},      // the select screen
    {270, "press DOWN", "pad_press dpdown"},  // the bot partners' control under JOUST,
    {275, "press DOWN", "pad_press dpdown"},  // round the column to BACK
    {280, "press SPACE", "pad_press a"},      // the title
    {300, "press ENTER", "pad_press a"},
    {305, "press ENTER", "pad_press a"},
    {350, "press DOWN", "pad_press dpdown"},
    {355, "press DOWN", "pad_axis lefty 32767;pad_axis lefty 0"},
    {365, "press ENTER", "pad_press a"},      // QUIT
};

// What the trace shows at a frame of the visit.
struct Seen {
    long frame;
    const char* room;
    int started;  // -1: no match
    bool paused;
    const char* focus;  // "screen/control", or "" for none
};
const Seen kSeen[] = {
    {59, "start", -1, false, "title/PLAY"},
    {61, "Room1", 0, false, "select/joust"},
    {81, "Room1", 1, false, ""},
    {150, "Room1", 1, true, "pause/resume"},
    {161, "Room1", 1, false, ""},
    {180, "Room1", 1, true, "pause/same_characters"},
    {191, "Room1", 1, false, ""},
    {200, "Room1", 1, true, "pause/resume"},
    {211, "Room1", 1, false, ""},
    {230, "Room1", 1, true, "pause/same_characters"},
    {240, "Room1", 1, true, "pause/choose_characters"},
    {251, "Room1", 0, false, "select/joust"},
    {270, "Room1", 0, false, "select/bot_partners"},
    {276, "Room1", 0, false, "select/back"},
    {281, "start", -1, false, ""},
    {355, "start", -1, false, "title/QUIT"},
};

fs::path TempDir(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("tiltfeather_test_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}
}  // namespace

TEST(MenusHarness, KeyboardAloneAndGamepadAlone) {
    for (bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "gamepad" : "keyboard");
        fs::path d = TempDir(pad ? "visit_pad" : "visit_keys");
        {
            std::ofstream script(d / "visit.txt");
            for (const Step& s : kVisit) {
                std::string events = pad ? s.pad : s.keys;
                long f = s.frame;
                size_t at = 0;
                // Two events of a step go on two frames in a row.
                while (true) {
                    size_t semi = events.find(';', at);
                    script << f++ << " " << events.substr(at, semi - at) << "\n";
                    if (semi == std::string::npos) break;
                    at = semi + 1;
                }
            }
        }
        std::string cmd = std::string(TF_BINARY) + " --headless --frames 2000 --script " + (d / "visit.txt").string() +
                          " --trace " + (d / "t.jsonl").string() + " 2>" + (d / "err.txt").string();
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        std::map<long, nlohmann::json> frames;
        std::ifstream in(d / "t.jsonl");
        std::string line;
        long last = -1;
        while (std::getline(in, line)) {
            auto j = nlohmann::json::parse(line);
            last = j["frame"].get<long>();
            frames[last] = j;
        }
        EXPECT_EQ(last, 365) << "QUIT ends the run at once";
        for (const Seen& s : kSeen) {
            SCOPED_TRACE("frame " + std::to_string(s.frame));
            ASSERT_TRUE(frames.count(s.frame));
            const auto& j = frames[s.frame];
            EXPECT_EQ(j["room"], s.room);
            if (s.started < 0) EXPECT_FALSE(j.contains("game"));
            else EXPECT_EQ(j["game"]["started"], s.started == 1);
            EXPECT_EQ(j["globals"]["pause"].get<double>() > 0.5, s.paused);
            std::string focus = j["focus"].is_null() ? ""
                                                      : j["focus"]["screen"].get<std::string>() + "/" +
                                                            j["focus"]["control"].get<std::string>();
            EXPECT_EQ(focus, s.focus);
        }
    }
}
