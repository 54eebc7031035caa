// The real windowed game, on SDL's offscreen video driver chosen on purpose
// (and on a virtual X display when Xvfb and xdotool are there): every way out
// ends with exit code 0, the save file whole and the output flushed.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "process.h"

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
// of another shape (the picture letterboxed in it): both reach QUIT.
TEST(Windowed, MenusByKeysAndALetterboxedPointerUnderX) {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
    struct Case {
        const char* name;
        const char* resize;  // xdotool windowsize arguments, or none
        std::vector<std::string> quit;  // what reaches QUIT once the menu is up
    } cases[] = {
        {"keys", nullptr, {"key --window %1 Down", "key --window %1 Down", "key --window %1 Return"}},
        // A square window: the 1366 x 768 picture is 1000 x 562 from y 219; QUIT
        // (930..1290 x 540..600 in the picture) is near (800, 636) in the window.
        {"pointer", "1000 1000", {"mousemove --window %1 800 636", "click 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualDisplay display;
        ASSERT_FALSE(display.name.empty());
        GameRun r(std::string("menus_") + c.name, {}, {"DISPLAY=" + display.name, "SDL_VIDEODRIVER=x11", kSilent});
        const std::string window = "search --sync --name '^Tiltfeather$'";
        ASSERT_TRUE(r.child->WaitFor([&] { return display.Xdotool(window) == 0; }, kStartSeconds));
        // Q is no menu key: it only skips the logo and the slide, which bring
        // the first save file; the menu comes up a moment later.
        ASSERT_TRUE(r.child->WaitFor(
            [&] {
                display.Xdotool(window + " key --window %1 q");
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                return fs::exists(r.Save());
            },
            kStartSeconds))
            << Slurp(r.dir / "err.txt");
        if (c.resize) {
            EXPECT_EQ(display.Xdotool(window + " windowsize %1 " + c.resize), 0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        for (const std::string& step : c.quit) {
            EXPECT_EQ(display.Xdotool(window + " " + step), 0) << step;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        EXPECT_EQ(r.child->Wait(20), 0) << Slurp(r.dir / "err.txt");
    }
}
