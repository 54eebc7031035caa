// The real windowed game, on SDL's offscreen video driver chosen on purpose
// (and on a virtual X display when Xvfb and xdotool are there): every way out
// ends with exit code 0, the save file whole and the output flushed.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <array>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "process.h"
#include "recording_so_far.h"

namespace fs = std::filesystem;

namespace {
constexpr double kStartSeconds = 90;  // generous: the machine may be busy with other builds
// OpenAL Soft's silent output: the runs make no noise on a machine with speakers.
const std::string kSilent = "ALSOFT_DRIVERS=null";
const std::string kFirstSave =
    "1\n1\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n"
    "0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n"
    "1\n0\n0\n0\n";

fs::path TempDir(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("tiltfeather_win_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool OnPath(const std::string& tool) { return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0; }

std::string Output(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        pclose(p);
    }
    return out;
}

struct GameRun {
    fs::path dir;
    std::unique_ptr<Child> child;
    GameRun(const std::string& name, std::vector<std::string> args, const std::vector<std::string>& env) : dir(TempDir(name)) {
        args.insert(args.begin(), TF_BINARY);
        args.push_back("--data-dir");
        args.push_back(dir.string());
        child = std::make_unique<Child>(args, env, (dir / "out.txt").string(), (dir / "err.txt").string());
    }
    fs::path Save() const { return dir / "savegametiltfeather.txt"; }
    bool WaitForSave() {
        return child->WaitFor([&] { return fs::exists(Save()); }, kStartSeconds);
    }
};

// The title screen reads the save file (and writes the first one) about five
// seconds in; these runs quit after that, each its own way.
TEST(Windowed, EveryWayOutEndsCleanlyWithTheSaveFileWhole) {
    struct Way {
        const char* name;
        int signal;  // 0: an SDL quit event, as closing the window sends
    };
    const Way ways[] = {{"quit_event", 0}, {"sigterm", SIGTERM}, {"sigint", SIGINT}, {"sighup", SIGHUP}};
    std::vector<std::unique_ptr<GameRun>> runs;
    for (const Way& w : ways) {
        std::vector<std::string> args;
        if (!w.signal) args = {"--frames", "420"};
        runs.push_back(
            std::make_unique<GameRun>(w.name, args, std::vector<std::string>{"SDL_VIDEODRIVER=offscreen", kSilent}));
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(ways[i].name);
        GameRun& r = *runs[i];
        ASSERT_TRUE(r.child->Started());
        if (ways[i].signal) {
            ASSERT_TRUE(r.WaitForSave()) << Slurp(r.dir / "err.txt");
            r.child->Signal(ways[i].signal);
        }
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(ways[i].name);
        GameRun& r = *runs[i];
        EXPECT_EQ(r.child->Wait(kStartSeconds), 0) << Slurp(r.dir / "err.txt");
        EXPECT_EQ(Slurp(r.Save()), kFirstSave);
        // The terminal stays quiet: the first save's debug lines only come with --verbose.
        EXPECT_EQ(Slurp(r.dir / "out.txt"), "");
        EXPECT_EQ(Slurp(r.dir / "err.txt").find("saving..."), std::string::npos);
        EXPECT_FALSE(fs::exists(r.dir / "savegametiltfeather.txt.tmp"));
    }
}

// A saved game with progress is read, never replaced, when the player
// quits from the title.
TEST(Windowed, QuittingKeepsTheSavedProgress) {
    std::string progress = kFirstSave;
    progress[2 * 5] = '1';  // character 5 unlocked
    fs::path dir = TempDir("progress");
    std::ofstream(dir / "savegametiltfeather.txt", std::ios::binary) << progress;
    Child c({TF_BINARY, "--frames", "420", "--data-dir", dir.string()}, {"SDL_VIDEODRIVER=offscreen", kSilent},
            (dir / "out.txt").string(), (dir / "err.txt").string());
    EXPECT_EQ(c.Wait(kStartSeconds), 0) << Slurp(dir / "err.txt");
    EXPECT_EQ(Slurp(dir / "out.txt"), "");
    EXPECT_EQ(Slurp(dir / "err.txt").find("savegame found!"), std::string::npos) << "a debug line without --verbose";
    EXPECT_EQ(Slurp(dir / "savegametiltfeather.txt"), progress);
}

// With no folder for the save to be had (HOME unset, XDG_DATA_HOME unset or
// relative), the game says so once and plays without saving: nothing is
// written into the folder it was started from.
TEST(Windowed, WithoutADataFolderTheGamePlaysWithoutSavingAndWritesNothingHere) {
    const std::vector<std::vector<std::string>> envs = {{"HOME", "XDG_DATA_HOME"}, {"HOME", "XDG_DATA_HOME=rel"}};
    std::vector<fs::path> dirs;
    std::vector<std::unique_ptr<Child>> runs;
    const fs::path before = fs::current_path();
    for (size_t i = 0; i < envs.size(); ++i) {
        dirs.push_back(TempDir("nofolder" + std::to_string(i)));
        fs::create_directories(dirs.back() / "here");
        std::vector<std::string> env = envs[i];
        env.insert(env.end(), {"SDL_VIDEODRIVER=offscreen", kSilent, "TF_NO_CACHE=1"});
        fs::current_path(dirs.back() / "here");  // the child starts here
        runs.push_back(std::make_unique<Child>(std::vector<std::string>{TF_BINARY, "--frames", "420"}, env,
                                               (dirs.back() / "out.txt").string(), (dirs.back() / "err.txt").string()));
        fs::current_path(before);
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(envs[i][1]);
        EXPECT_EQ(runs[i]->Wait(kStartSeconds), 0) << Slurp(dirs[i] / "err.txt");
        const std::string err = Slurp(dirs[i] / "err.txt");
        const std::string line = "tiltfeather: there is no folder for the save (HOME is not set, and XDG_DATA_HOME is " +
                                 std::string(i == 0 ? "not set" : "not an absolute path") +
                                 "); this copy plays without saving";
        EXPECT_NE(err.find(line), std::string::npos) << err;
        EXPECT_EQ(err.find(line), err.rfind(line)) << "said once: " << err;
        EXPECT_TRUE(fs::is_empty(dirs[i] / "here")) << fs::directory_iterator(dirs[i] / "here")->path();
    }
}

// A title frame that rasterises to nothing stops the game with its name
// before the first frame, though the title draws it only later: every title
// image is checked before the window shows, and only made into a texture
// when first drawn.
TEST(Windowed, ABrokenTitleFrameStopsTheGameBeforeItsFirstFrame) {
    fs::path assets = TempDir("broken_title_assets");
    fs::copy(TF_ASSET_DIR, assets, fs::copy_options::recursive);
    const fs::path broken = assets / "sprites" / "title" / "sTitleArt_5.svg";
    std::ofstream(broken, std::ios::trunc) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="1366" height="768">)"
                                           << "\n</svg>\n";
    GameRun r("broken_title", {"--frames", "1", "--assets", assets.string()},
              {"SDL_VIDEODRIVER=offscreen", kSilent, "TF_NO_CACHE=1"});
    EXPECT_EQ(r.child->Wait(kStartSeconds), 1);
    std::string err = Slurp(r.dir / "err.txt");
    EXPECT_NE(err.find(broken.string() + ": rasterises to an empty picture"), std::string::npos) << err;
    fs::remove_all(assets);
}

// Without a desktop, the game says so instead of playing into an invisible
// window; only an explicit SDL_VIDEODRIVER picks the offscreen driver.
TEST(Windowed, RefusesToPlayWithoutADisplay) {
    // No desktop session at all: not even XDG_RUNTIME_DIR (the display libraries complain of it).
    GameRun r("nodisplay", {}, {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"});
    EXPECT_EQ(r.child->Wait(kStartSeconds), 1);
    std::string err = Slurp(r.dir / "err.txt");
    // The game's own message and nothing before it.
    EXPECT_EQ(err.rfind("tiltfeather: no display could be opened", 0), 0u) << err;
    EXPECT_NE(err.find("--headless"), std::string::npos) << err;
    EXPECT_EQ(err.find("XDG_RUNTIME_DIR"), std::string::npos) << err;
}

// The QUIT button, clicked with the pointer on a virtual X display, as a
// player would.
TEST(Windowed, QuitButtonUnderX) {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
    fs::path xdir = TempDir("xvfb");
    Child x({"/usr/bin/env", "Xvfb", "-displayfd", "1", "-screen", "0", "1366x768x24", "-nolisten", "tcp"}, {},
            (xdir / "display.txt").string(), (xdir / "xvfb.txt").string());
    std::string display;
    ASSERT_TRUE(x.WaitFor(
        [&] {
            display = Slurp(xdir / "display.txt");
            return display.find('\n') != std::string::npos;
        },
        30));
    display = ":" + display.substr(0, display.find('\n'));
    GameRun r("quitbutton", {}, {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", kSilent});
    ASSERT_TRUE(r.WaitForSave()) << Slurp(r.dir / "err.txt");
    // The window shows the game's icon.
    if (OnPath("xprop")) {
        std::string icon = Output("DISPLAY=" + display + " xprop -id \"$(DISPLAY=" + display +
                                  " xdotool search --name '^Tiltfeather$' | head -n 1)\" _NET_WM_ICON | head -c 100");
        EXPECT_NE(icon.find("Icon (128 x 128)"), std::string::npos) << icon;
    }
    // The game fills the 1366 x 768 screen; QUIT is the third menu button.
    // Clicks before the menu has come up do nothing, so keep clicking.
    std::string click = "DISPLAY=" + display + " xdotool mousemove 1100 570 click 1 >/dev/null 2>&1";
    r.child->WaitFor(
        [&] {
            EXPECT_EQ(std::system(click.c_str()), 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            return false;
        },
        30);
    EXPECT_EQ(r.child->Wait(1), 0) << Slurp(r.dir / "err.txt");
    EXPECT_EQ(Slurp(r.Save()), kFirstSave);
    x.Signal(SIGTERM);
    x.Wait(10);
}
}  // namespace

namespace {
// A virtual X display of the design size (Xvfb), for as long as it lives.
struct VirtualDisplay {
    fs::path dir = TempDir("xvfb_menus");
    std::unique_ptr<Child> x;
    std::string name;
    VirtualDisplay() {
        x = std::make_unique<Child>(std::vector<std::string>{"/usr/bin/env", "Xvfb", "-displayfd", "1", "-screen", "0",
                                                             "1366x768x24", "-nolisten", "tcp"},
                                    std::vector<std::string>{}, (dir / "display.txt").string(),
                                    (dir / "xvfb.txt").string());
        std::string text;
        if (x->WaitFor([&] { return (text = Slurp(dir / "display.txt")).find('\n') != std::string::npos; }, 30))
            name = ":" + text.substr(0, text.find('\n'));
    }
    ~VirtualDisplay() {
        x->Signal(SIGTERM);
        x->Wait(10);
    }
    int Xdotool(const std::string& args) const {
        return std::system(("DISPLAY=" + name + " xdotool " + args + " >/dev/null 2>&1").c_str());
    }
};
}  // namespace

// The title's menu with the keyboard alone, then with the pointer in a window
// of another shape (the picture letterboxed in it): both reach QUIT. Each
// step waits for the game to show it is ready (its recording, flushed at
// every checkpoint, says so), never for a set time: a busy machine slows the
// game's frames, and keys sent before the menu is up are lost.
TEST(Windowed, MenusByKeysAndALetterboxedPointerUnderX) {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
    struct Step {
        const char* xdotool;
        int RecordingSoFar::*taken;  // what the recording counts once the game has taken it in
    };
    struct Case {
        const char* name;
        const char* resize;       // xdotool windowsize arguments, or none
        std::vector<Step> quit;   // what reaches QUIT once the menu is up
    } cases[] = {
        {"keys",
         nullptr,
         {{"key --window %1 Down", &RecordingSoFar::keys},
          {"key --window %1 Down", &RecordingSoFar::keys},
          {"key --window %1 Return", &RecordingSoFar::keys}}},
        // A square window: the title's 1366 x 768 layout stands in the middle of
        // a 1366 x 1366 screen drawn 1000 x 1000; QUIT (930..1290 x 540..600 in
        // the layout) is near (800, 636) in the window.
        {"pointer",
         "1000 1000",
         {{"mousemove --window %1 800 636", &RecordingSoFar::pointerMoves}, {"click 1", &RecordingSoFar::clicks}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualDisplay display;
        ASSERT_FALSE(display.name.empty());
        const fs::path rec = TempDir(std::string("menus_rec_") + c.name) / "run.replay";
        GameRun r(std::string("menus_") + c.name, {"--record", rec.string()},
                  {"DISPLAY=" + display.name, "SDL_VIDEODRIVER=x11", kSilent});
        auto so = [&] { return RecordingSoFar::Read(rec); };
        const std::string window = "search --sync --name '^Tiltfeather$'";
        ASSERT_TRUE(r.child->WaitFor([&] { return display.Xdotool(window) == 0; }, kStartSeconds));
        // The logo and the title's slide bring the first save file; the menu comes up after it.
        ASSERT_TRUE(r.WaitForSave()) << Slurp(r.dir / "err.txt");
        ASSERT_TRUE(r.child->WaitFor([&] { return so().MenuUp(); }, kStartSeconds)) << Slurp(r.dir / "err.txt");
        if (c.resize) {
            const int before = so().checkpoints;
            EXPECT_EQ(display.Xdotool(window + " windowsize --sync %1 " + c.resize), 0);
            // Two checkpoints on, a whole frame has begun after the window took its new size.
            EXPECT_TRUE(r.child->WaitFor([&] { return so().checkpoints >= before + 2; }, kStartSeconds));
        }
        for (const Step& step : c.quit) {
            const int before = so().*step.taken;
            EXPECT_EQ(display.Xdotool(window + " " + step.xdotool), 0) << step.xdotool;
            // The last step ends the run, whose recording is then complete.
            auto taken = [&] { return so().*step.taken > before; };
            EXPECT_TRUE(r.child->WaitFor(taken, kStartSeconds) || taken()) << step.xdotool;
        }
        EXPECT_EQ(r.child->Wait(kStartSeconds), 0) << Slurp(r.dir / "err.txt");
    }
}

namespace {
// The inside of the game's window on the display: x, y, width, height.
std::array<int, 4> WindowGeometry(const VirtualDisplay& display) {
    std::string info = Output("DISPLAY=" + display.name + " xwininfo -id \"$(DISPLAY=" + display.name +
                              " xdotool search --name '^Tiltfeather$' | head -n 1)\"");
    std::array<int, 4> g{-1, -1, -1, -1};
    const char* keys[] = {"Absolute upper-left X:", "Absolute upper-left Y:", "Width:", "Height:"};
    for (int i = 0; i < 4; ++i)
        if (size_t at = info.find(keys[i]); at != std::string::npos) g[size_t(i)] = std::atoi(info.c_str() + at + std::strlen(keys[i]));
    return g;
}
}  // namespace

// A remembered window that no longer fits the desktop opens inside it; a
// window the player moves and sizes is written to settings.json at the end
// and opens there at the next start.
TEST(Windowed, TheWindowComesBackWhereItWasInsideTheDesktopUnderX) {
    if (!OnPath("Xvfb") || !OnPath("xdotool") || !OnPath("xwininfo")) GTEST_SKIP() << "needs Xvfb, xdotool and xwininfo";
    VirtualDisplay display;
    ASSERT_FALSE(display.name.empty());
    fs::path dir = TempDir("window_place");
    std::ofstream(dir / "settings.json")
        << R"({"fullscreen": false, "window": {"x": 1200, "y": 700, "width": 2000, "height": 500, "display": 3}})";
    const std::vector<std::string> env = {"DISPLAY=" + display.name, "SDL_VIDEODRIVER=x11", kSilent};
    const std::string window = "search --sync --name '^Tiltfeather$'";
    auto run = [&](const std::function<void()>& whileOpen) {
        Child c({TF_BINARY, "--data-dir", dir.string()}, env, (dir / "out.txt").string(), (dir / "err.txt").string());
        ASSERT_TRUE(c.WaitFor([&] { return display.Xdotool(window) == 0; }, kStartSeconds)) << Slurp(dir / "err.txt");
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        whileOpen();
        c.Signal(SIGTERM);
        EXPECT_EQ(c.Wait(kStartSeconds), 0) << Slurp(dir / "err.txt");
    };
    // Display 3 is not there, and the window was wider than this one: it
    // comes to the first display, as wide as it is, and whole.
    run([&] {
        EXPECT_EQ(WindowGeometry(display), (std::array<int, 4>{0, 268, 1366, 500}));
        EXPECT_EQ(display.Xdotool(window + " windowsize %1 900 560 windowmove %1 200 100"), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
    });
    auto saved = nlohmann::json::parse(Slurp(dir / "settings.json"));
    EXPECT_EQ(saved["window"], (nlohmann::json{{"x", 200}, {"y", 100}, {"width", 900}, {"height", 560}, {"display", 0}}))
        << saved.dump();
    run([&] { EXPECT_EQ(WindowGeometry(display), (std::array<int, 4>{200, 100, 900, 560})); });
    fs::remove_all(dir);
}

// On a 1366 x 768 desktop with a window manager and a 30 px panel, the first
// window and its frame fit the free area, all of it on the screen. Needs a
// window manager to draw the frame (openbox, which its own margins make
// leave the panel's room); skipped without one.
TEST(Windowed, TheFirstWindowAndItsFrameFitTheFreeAreaUnderAWindowManager) {
    const char* rc = "/etc/xdg/openbox/rc.xml";
    if (!OnPath("Xvfb") || !OnPath("xdotool") || !OnPath("xwininfo") || !OnPath("xprop") || !OnPath("openbox") ||
        !fs::exists(rc))
        GTEST_SKIP() << "needs Xvfb, xdotool, xwininfo, xprop and openbox";
    VirtualDisplay display;
    ASSERT_FALSE(display.name.empty());
    fs::path dir = TempDir("window_manager");
    // The window manager's own settings, with a panel's room kept at the bottom.
    std::string config = Slurp(rc);
    const std::string bottom = "<bottom>0</bottom>";
    const size_t margins = config.find("<margins>");
    ASSERT_NE(margins, std::string::npos);
    config.replace(config.find(bottom, margins), bottom.size(), "<bottom>30</bottom>");
    std::ofstream(dir / "rc.xml") << config;
    // The window manager keeps its session files in a folder of this test's
    // own; one that ends before it is up (a busy machine) is started again.
    const std::string area = "DISPLAY=" + display.name + " xprop -root _NET_WORKAREA";
    auto up = [&] { return Output(area).find("= 0, 0, 1366, 738") != std::string::npos; };
    std::unique_ptr<Child> wmRun;
    for (int attempt = 0; attempt < 3 && !(wmRun && up()); ++attempt) {
        wmRun = std::make_unique<Child>(
            std::vector<std::string>{"/usr/bin/env", "openbox", "--config-file", (dir / "rc.xml").string()},
            std::vector<std::string>{"DISPLAY=" + display.name, "HOME=" + dir.string(),
                                     "XDG_CONFIG_HOME=" + (dir / "config").string(),
                                     "XDG_CACHE_HOME=" + (dir / "cache").string()},
            (dir / "wm.txt").string(), (dir / "wm.err").string());
        wmRun->WaitFor(up, 30);
    }
    Child& wm = *wmRun;
    ASSERT_TRUE(up()) << Output(area) << Slurp(dir / "wm.err");
    std::ofstream(dir / "settings.json") << R"({"fullscreen": false})";
    Child c({TF_BINARY, "--data-dir", dir.string()}, {"DISPLAY=" + display.name, "SDL_VIDEODRIVER=x11", kSilent},
            (dir / "out.txt").string(), (dir / "err.txt").string());
    const std::string window = "search --sync --name '^Tiltfeather$'";
    ASSERT_TRUE(c.WaitFor([&] { return display.Xdotool(window) == 0; }, kStartSeconds)) << Slurp(dir / "err.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    const std::array<int, 4> g = WindowGeometry(display);
    const std::string frame = Output("DISPLAY=" + display.name + " xprop -id \"$(DISPLAY=" + display.name +
                                     " xdotool search --name '^Tiltfeather$' | head -n 1)\" _NET_FRAME_EXTENTS");
    int left = 0, right = 0, top = 0, below = 0;
    ASSERT_EQ(std::sscanf(frame.c_str() + frame.find('=') + 1, " %d, %d, %d, %d", &left, &right, &top, &below), 4)
        << frame;
    EXPECT_GT(top, 0) << "the window manager draws a frame";
    EXPECT_GE(g[0] - left, 0);
    EXPECT_GE(g[1] - top, 0);
    EXPECT_LE(g[0] + g[2] + right, 1366);
    EXPECT_LE(g[1] + g[3] + below, 738) << "the frame's bottom stays above the panel";
    EXPECT_NEAR(double(g[2]) / g[3], 1366.0 / 768, 0.01) << "the design's shape";
    EXPECT_GE(g[3], 738 - top - below - 1) << "as large as the free area lets it be";
    c.Signal(SIGTERM);
    EXPECT_EQ(c.Wait(kStartSeconds), 0) << Slurp(dir / "err.txt");
    wm.Signal(SIGTERM);
    wm.Wait(10);
    fs::remove_all(dir);
}
