// Recording and replaying in the real window: a windowed run's recording
// verifies headless (the same run, whatever renderer drew it), and a
// recording plays back in the window. On SDL's offscreen video driver, and
// with real keys and clicks on a virtual X display when Xvfb and xdotool are
// there.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "process.h"
#include "recording_so_far.h"
#include "run_game.h"

using namespace rungame;

namespace {
constexpr double kRunSeconds = 90;  // generous: the machine may be busy with other builds
const std::string kSilent = "ALSOFT_DRIVERS=null";

bool OnPath(const std::string& tool) { return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0; }

// Runs the windowed game with `args` and `env` to its end.
int Windowed(std::vector<std::string> args, const std::vector<std::string>& env, const fs::path& d) {
    args.insert(args.begin(), TF_BINARY);
    Child c(args, env, (d / "win_out.txt").string(), (d / "win_err.txt").string());
    return c.Wait(kRunSeconds);
}
}  // namespace

TEST(WindowedReplay, AWindowedRecordingVerifiesHeadlessAndPlaysBackInTheWindow) {
    fs::path d = TempDir("win_replay");
    ASSERT_EQ(Windowed({"--frames", "300", "--data-dir", d.string(), "--record", (d / "w.replay").string()},
                       {"SDL_VIDEODRIVER=offscreen", kSilent}, d),
              0)
        << Slurp(d / "win_err.txt");
    Outcome r = Game("--headless --replay " + (d / "w.replay").string() + " --verify", d);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("300 frames, every checkpoint as recorded"), std::string::npos) << r.out;

    // A headless bot run, watched in the window and checked as it goes.
    ASSERT_EQ(Game("--headless --frames 400 --room Room1 --set choosecharacter=0 --bot --seed 3 --record " +
                       (d / "h.replay").string(),
                   d)
                  .code,
              0);
    EXPECT_EQ(Windowed({"--replay", (d / "h.replay").string(), "--verify"}, {"SDL_VIDEODRIVER=offscreen", kSilent}, d), 0)
        << Slurp(d / "win_err.txt");
    EXPECT_NE(Slurp(d / "win_out.txt").find("400 frames, every checkpoint as recorded"), std::string::npos);
}

// Real key presses and clicks, arriving between frames as a player's do.
TEST(WindowedReplay, RealInputUnderXIsRecordedAtTheFrameItIsApplied) {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
    fs::path d = TempDir("win_replay_x");
    Child x({"/usr/bin/env", "Xvfb", "-displayfd", "1", "-screen", "0", "1366x768x24", "-nolisten", "tcp"}, {},
            (d / "display.txt").string(), (d / "xvfb.txt").string());
    std::string display;
    ASSERT_TRUE(x.WaitFor(
        [&] {
            display = Slurp(d / "display.txt");
            return display.find('\n') != std::string::npos;
        },
        30));
    display = ":" + display.substr(0, display.find('\n'));
    Child game({TF_BINARY, "--data-dir", d.string(), "--record", (d / "x.replay").string()},
               {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", kSilent}, (d / "out.txt").string(),
               (d / "err.txt").string());
    ASSERT_TRUE(game.WaitFor([&] { return fs::exists(d / "savegametiltfeather.txt"); }, kRunSeconds))
        << Slurp(d / "err.txt");
    // The menu is up a moment after the save file is read (the recording
    // says when, whatever the machine's load): PLAY, then the joust with
    // some flying, then the window is closed by a signal.
    auto so = [&] { return RecordingSoFar::Read(d / "x.replay"); };
    ASSERT_TRUE(game.WaitFor([&] { return so().MenuUp(); }, kRunSeconds)) << Slurp(d / "err.txt");
    const std::string xdo = "DISPLAY=" + display + " xdotool ";
    auto run = [&](const std::string& args) { EXPECT_EQ(std::system((xdo + args + " >/dev/null 2>&1").c_str()), 0); };
    run("mousemove 1110 372 click 1");
    // The click taken in, and two checkpoints on, the select screen has its keys.
    ASSERT_TRUE(game.WaitFor([&] { return so().clicks > 0; }, kRunSeconds));
    const int clicked = so().checkpoints;
    ASSERT_TRUE(game.WaitFor([&] { return so().checkpoints >= clicked + 2; }, kRunSeconds));
    run("key Return");
    for (int i = 0; i < 6; ++i) {
        run("keydown d");
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        run("key w keyup d");
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    game.Signal(SIGTERM);
    ASSERT_EQ(game.Wait(kRunSeconds), 0) << Slurp(d / "err.txt");
    x.Signal(SIGTERM);
    x.Wait(10);

    const std::string rec = Slurp(d / "x.replay");
    EXPECT_NE(rec.find(" lmb_down\n"), std::string::npos) << rec.substr(0, 600);
    EXPECT_NE(rec.find(" down D\n"), std::string::npos);
    Outcome r = Game("--headless --replay " + (d / "x.replay").string() + " --verify", d);
    EXPECT_EQ(r.code, 0) << r.err;
}
