// Two windowed games play online on this machine, each on a virtual X
// display of its own, by real keys: one hosts, the other joins, both choose
// on the shared select screen, the host starts the joust, and the host sees
// the other leave when it is killed. (Needs Xvfb and xdotool; skipped
// without them.)
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "process.h"
#include "run_game.h"

using namespace rungame;

namespace {
constexpr double kRunSeconds = 90;  // generous: the machine may be busy with other builds
const std::string kSilent = "ALSOFT_DRIVERS=null";

bool OnPath(const std::string& tool) { return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0; }

// A virtual display of its own and the game on it.
struct Screen {
    fs::path dir;
    std::unique_ptr<Child> x, game;
    std::string display;
    Screen(const fs::path& d, const std::string& name) : dir(d / name) {
        fs::create_directories(dir);
        x = std::make_unique<Child>(
            std::vector<std::string>{"/usr/bin/env", "Xvfb", "-displayfd", "1", "-screen", "0", "1366x768x24", "-nolisten",
                                     "tcp"},
            std::vector<std::string>{}, (dir / "display.txt").string(), (dir / "xvfb.txt").string());
        EXPECT_TRUE(x->WaitFor([&] { return Slurp(dir / "display.txt").find('\n') != std::string::npos; }, 30));
        const std::string n = Slurp(dir / "display.txt");
        display = ":" + n.substr(0, n.find('\n'));
    }
    void Start(std::vector<std::string> args) {
        args.insert(args.begin(), {TF_BINARY, "--data-dir", dir.string(), "--verbose"});
        game = std::make_unique<Child>(args, std::vector<std::string>{"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", kSilent},
                                       (dir / "out.txt").string(), (dir / "err.txt").string());
    }
    std::string Err() const { return Slurp(dir / "err.txt"); }
    bool WindowUp() {
        const std::string cmd = "DISPLAY=" + display + " xdotool search --name Tiltfeather >/dev/null 2>&1";
        return game->WaitFor([&] { return std::system(cmd.c_str()) == 0; }, kRunSeconds);
    }
    bool Says(const std::string& what) {
        return game->WaitFor([&] { return Err().find(what) != std::string::npos; }, kRunSeconds);
    }
    // Keys to the game's window, a moment apart (the game reads them between frames).
    void Keys(const std::string& keys) {
        const std::string cmd = "DISPLAY=" + display +
                                " sh -c 'w=$(xdotool search --name Tiltfeather | head -n 1) && xdotool windowfocus $w && "
                                "for k in " + keys + "; do xdotool key $k; sleep 0.3; done' >/dev/null 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << keys;
    }
    ~Screen() {
        if (game) game->Signal(SIGKILL);
        if (x) x->Signal(SIGTERM);
    }
};
}  // namespace

TEST(WindowedOnline, AHostAndAJoinerPlayByKeysAndTheHostSeesTheOtherLeave) {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
    const fs::path d = TempDir("win_online");
    const std::string port = std::to_string(46000 + ::getpid() % 1000);
    Screen host(d, "host"), guest(d, "guest");
    host.Start({"--host", port});
    ASSERT_TRUE(host.WindowUp()) << host.Err();
    guest.Start({"--join", "127.0.0.1:" + port});
    ASSERT_TRUE(guest.Says("online: joined")) << guest.Err();
    ASSERT_TRUE(host.Says(" joined: 2 machines in the session")) << host.Err();
    // Both on the shared select screen (a moment after the lobby opens): each
    // ready with the focused card, then, once the readies went round, the host's START.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    guest.Keys("Return");
    host.Keys("Return");
    std::this_thread::sleep_for(std::chrono::seconds(2));
    host.Keys("Down Return");
    ASSERT_TRUE(host.Says("online: the joust begins")) << host.Err();
    ASSERT_TRUE(guest.Says("online: the joust begins")) << guest.Err();
    // The guest flies a little, then is killed: the host goes on without it.
    guest.Keys("w d w");
    guest.game->Signal(SIGKILL);
    guest.game->Wait(10);
    EXPECT_TRUE(host.Says(" left: the bot flies")) << host.Err();
    host.game->Signal(SIGTERM);
    EXPECT_EQ(host.game->Wait(kRunSeconds), 0) << host.Err();
}
