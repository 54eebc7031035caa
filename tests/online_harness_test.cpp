// Online runs of the harness on the loopback, a few seconds each: two real
// games joined by ENet, their traces the confirmed frames with the `net`
// section; a refused join as one line on stderr and exit code 1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "debug/online_trace.h"
#include "free_port.h"
#include "process.h"

namespace fs = std::filesystem;

namespace {
// Reads the whole file in binary, so the comparisons see its exact bytes. A file that cannot be
// opened gives the same empty string as an empty one.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Splits at newlines and leaves them out; a last line without a newline still counts.
std::vector<std::string> Lines(const fs::path& p) {
    std::vector<std::string> out;
    std::ifstream in(p);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// Owns one test's scratch directory and port. Each test declares it before its children, so they
// are destroyed first and the directory is removed after them.
struct Pair {
    fs::path dir;
    uint16_t port = 0;
    explicit Pair(const std::string& name)
        : dir(fs::temp_directory_path() / ("tf-online-" + name + "-" + std::to_string(::getpid()))) {
        // A directory left under the same name would mix old traces with new ones, so it is
        // cleared first.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Zero means no port was found; each test asserts against it before starting a game.
        port = FreeUdpPortPair();
    }
    ~Pair() { fs::remove_all(dir); }
    // Puts the game's binary ahead of the arguments. The name `who` picks the .out and .err files,
    // so runs within one Pair need different names.
    std::unique_ptr<Child> Run(const std::string& who, std::vector<std::string> args) {
        args.insert(args.begin(), TF_BINARY);
        return std::make_unique<Child>(args, std::vector<std::string>{"SDL_VIDEODRIVER", "DISPLAY"},
                                       (dir / (who + ".out")).string(), (dir / (who + ".err")).string());
    }
    std::string Err(const std::string& who) const { return Slurp(dir / (who + ".err")); }
    // A host and, once it listens, a guest, each flying its knight by the bot
    // for `frames` frames, with the seed and the extra arguments given.
    std::pair<std::unique_ptr<Child>, std::unique_ptr<Child>> Match(const std::string& frames, const std::string& hostSeed,
                                                                    std::vector<std::string> hostArgs,
                                                                    std::vector<std::string> guestArgs) {
        // The common arguments go in front, so a test's own extras come after them.
        hostArgs.insert(hostArgs.begin(), {"--headless", "--frames", frames, "--bot", "--host", std::to_string(port),
                                           "--seed", hostSeed});
        auto host = Run("host", hostArgs);
        // The guest starts 200 ms after the host, which needs that time to open its port before
        // the join arrives.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // The guest gets no seed here; a test that wants one passes it among the extras.
        guestArgs.insert(guestArgs.begin(),
                         {"--headless", "--frames", frames, "--bot", "--join", "127.0.0.1:" + std::to_string(port)});
        // Both games are running when this returns, and the caller has to wait for each.
        return {std::move(host), Run("guest", guestArgs)};
    }
};

TEST(OnlineHarness, TwoGamesOnTheLoopbackConfirmTheSameFrames) {
    Pair p("pair");
    ASSERT_NE(p.port, 0);
    const std::string trace0 = (p.dir / "host.jsonl").string(), trace1 = (p.dir / "guest.jsonl").string();
    // The joining run's own seed and option that moves the world do not count.
    auto [host, guest] = p.Match("420", "4", {"--trace", trace0}, {"--seed", "77", "--set", "easymode=1", "--trace", trace1});
    EXPECT_EQ(host->Wait(60), 0) << p.Err("host");
    EXPECT_EQ(guest->Wait(60), 0) << p.Err("guest");
    // Only the host must be silent on stderr; the guest's text is shown just when its exit code is
    // wrong.
    EXPECT_EQ(p.Err("host"), "");
    const std::vector<std::string> a = Lines(trace0), b = Lines(trace1);
    // The traces hold confirmed frames, which may be fewer than the 420 asked, so more than 250 is
    // enough.
    ASSERT_GT(a.size(), 250u);
    ASSERT_GT(b.size(), 250u);
    // The two traces may end at different frames, so only the lines both have are compared.
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        const nlohmann::json x = nlohmann::json::parse(a[i]), y = nlohmann::json::parse(b[i]);
        // Whole lines could not be equal, since the `net` role differs by machine. The first
        // difference ends the test.
        ASSERT_EQ(onlinetrace::Shared(x), onlinetrace::Shared(y)) << "confirmed frame " << i;
        ASSERT_EQ(x["room"], "Room1");
        EXPECT_EQ(x["net"]["role"], "host");
        EXPECT_EQ(y["net"]["role"], "join");
        EXPECT_EQ(y["net"]["self"], 1);
        EXPECT_EQ(x["net"]["input_delay"], 2);
        // The shared part leaves out the globals, so this one is compared by itself. Only the
        // guest was given easymode=1, and its world must still follow the host's.
        EXPECT_EQ(x["globals"]["easymode"], y["globals"]["easymode"]);
    }
    const nlohmann::json last = nlohmann::json::parse(b.back());
    EXPECT_EQ(last["player"].size(), 2u);
    EXPECT_EQ(last["net"]["peers"], 1);
    EXPECT_GT(last["net"]["confirmed"].get<long>(), 250);
}

// Each machine's --record is the match's final frames: each verifies, the
// guest's with its own seed and option that moves the world left out, and
// their checkpoints are the same.
TEST(OnlineHarness, EachMachinesRecordingOfTheMatchVerifies) {
    Pair p("record");
    ASSERT_NE(p.port, 0);
    const std::string rec0 = (p.dir / "host.replay").string(), rec1 = (p.dir / "guest.replay").string();
    auto [host, guest] = p.Match("300", "9", {"--record", rec0}, {"--seed", "3", "--set", "easymode=1", "--record", rec1});
    // These stop the test on failure, because the replays below need both recordings finished.
    ASSERT_EQ(host->Wait(60), 0) << p.Err("host");
    ASSERT_EQ(guest->Wait(60), 0) << p.Err("guest");
    EXPECT_EQ(p.Err("host"), "");
    std::vector<std::string> checks[2];
    int n = 0;
    for (const std::string& rec : {rec0, rec1}) {
        // The number keeps the runs' files apart: replay0 for the host's recording, replay1 for
        // the guest's. Each run ends before the next begins.
        auto replay = p.Run("replay" + std::to_string(n), {"--headless", "--replay", rec, "--verify"});
        EXPECT_EQ(replay->Wait(60), 0) << p.Err("replay" + std::to_string(n));
        const std::string out = Slurp(p.dir / ("replay" + std::to_string(n) + ".out"));
        EXPECT_NE(out.find("every checkpoint as recorded"), std::string::npos) << out;
        // Hash lines are kept whole, so everything written on them must match between the two
        // recordings.
        for (const std::string& line : Lines(rec))
            if (line.find(" hash ") != std::string::npos) checks[n].push_back(line);
        ++n;
    }
    ASSERT_GE(checks[0].size(), 3u);
    // One recording may run longer than the other; the checkpoints past the shorter one's end have
    // no partner.
    const size_t both = std::min(checks[0].size(), checks[1].size());
    for (size_t i = 0; i < both; ++i) EXPECT_EQ(checks[0][i], checks[1][i]) << i;
}

// The two games are given different passwords, so the guest must exit with 1 while the host runs
// its 240 frames and exits with 0.
TEST(OnlineHarness, ARefusedJoinIsOneLineAndExitCodeOne) {
    Pair p("refused");
    ASSERT_NE(p.port, 0);
    auto host = p.Run("host", {"--headless", "--frames", "240", "--host", std::to_string(p.port), "--password",
                               "sesame"});
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    auto guest = p.Run("guest", {"--headless", "--frames", "240", "--join", "127.0.0.1:" + std::to_string(p.port),
                                 "--password", "open"});
    EXPECT_EQ(guest->Wait(60), 1);
    // The text is compared whole, newline included, so a second line on stderr would fail as
    // surely as a different reason.
    EXPECT_EQ(p.Err("guest"), "tiltfeather: refused: the password is wrong\n");
    EXPECT_EQ(host->Wait(60), 0) << p.Err("host");
    EXPECT_EQ(p.Err("host"), "") << "the host's refusals are for its screen and --verbose";
}
}  // namespace
