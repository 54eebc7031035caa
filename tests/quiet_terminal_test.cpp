// What the game says in a terminal and keeps in its state folder: the debug
// lines only with --verbose; the game's own messages always, and in the log
// of its last runs; a crash (by the test build that crashes on purpose)
// leaves a report that the next start names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "process.h"
#include "run_game.h"

namespace fs = std::filesystem;

namespace {
constexpr double kSeconds = 90;  // generous: the machine may be busy with other builds
const std::string kSilent = "ALSOFT_DRIVERS=null";

using rungame::Slurp;
using rungame::TempDir;

struct Ran {
    int code;
    std::string out, err;
};

Ran Start(const std::string& binary, std::vector<std::string> args, const std::vector<std::string>& env,
          const fs::path& dir, const std::string& tag) {
    args.insert(args.begin(), binary);
    const fs::path out = dir / (tag + ".out"), err = dir / (tag + ".err");
    Child c(args, env, out.string(), err.string());
    const int code = c.Wait(kSeconds);
    return {code, Slurp(out), Slurp(err)};
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The title's landing reads the save (and writes the first one): past it.
const std::vector<std::string> kThroughTheFirstSave = {"--frames", "420"};
}  // namespace

TEST(QuietTerminal, DebugLinesOnlyWithVerbose) {
    struct Case {
        const char* what;
        bool window, verbose;
    };
    const Case cases[] = {{"headless", false, false}, {"headless --verbose", false, true},
                          {"window", true, false}, {"window --verbose", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path d = TempDir(c.window ? "window" : "headless");
        std::vector<std::string> args = kThroughTheFirstSave;
        args.insert(args.end(), {"--data-dir", (d / "data").string()});
        if (!c.window) args.push_back("--headless");
        if (c.verbose) args.push_back("--verbose");
        const Ran r = Start(TF_BINARY, args,
                            {"SDL_VIDEODRIVER=offscreen", kSilent, "XDG_STATE_HOME=" + (d / "state").string()}, d,
                            "run");
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out, "") << "nothing on stdout";
        if (c.verbose) EXPECT_EQ(r.err, "SAVEGAME NOT FOUND\nsaving...\n");
        else EXPECT_EQ(r.err, "");
        // A window's run keeps a log (even one with nothing to say); a headless one leaves no trace.
        EXPECT_EQ(fs::exists(d / "state/tiltfeather/messages.log"), c.window);
    }
}

TEST(QuietTerminal, TheGamesOwnMessagesStayAndAreLogged) {
    const fs::path d = TempDir("messages");
    fs::create_directories(d / "data");
    std::ofstream(d / "data/savegametiltfeather.txt") << "damaged\n";
    const std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen", kSilent, "XDG_STATE_HOME=" + (d / "state").string()};
    std::vector<std::string> args = kThroughTheFirstSave;
    args.insert(args.end(), {"--data-dir", (d / "data").string()});
    const Ran r = Start(TF_BINARY, args, env, d, "damaged");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Has(r.err, "tiltfeather: the save file ")) << r.err;
    EXPECT_TRUE(Has(r.err, "is damaged")) << r.err;
    const std::string log = Slurp(d / "state/tiltfeather/messages.log");
    EXPECT_EQ(log.rfind("Tiltfeather " TF_VERSION ", started ", 0), 0u) << log;
    EXPECT_TRUE(Has(log, "is damaged")) << log;
    // The run before is kept as messages.1.log, and so on, five runs in all.
    for (int i = 0; i < 4; ++i) ASSERT_EQ(Start(TF_BINARY, {"--frames", "1"}, env, d, "again").code, 0);
    EXPECT_TRUE(Has(Slurp(d / "state/tiltfeather/messages.4.log"), "is damaged"));
    ASSERT_EQ(Start(TF_BINARY, {"--frames", "1"}, env, d, "again").code, 0);
    EXPECT_FALSE(Has(Slurp(d / "state/tiltfeather/messages.4.log"), "is damaged")) << "a sixth run back is gone";
    EXPECT_FALSE(fs::exists(d / "state/tiltfeather/messages.5.log"));
}

TEST(CrashReport, AFatalSignalLeavesAReportThatTheNextStartNames) {
    struct Case {
        const char* how;
        int signal;
        const char* named;
    };
    const Case cases[] = {{"segv", SIGSEGV, "SIGSEGV"}, {"abort", SIGABRT, "SIGABRT"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const fs::path d = TempDir(std::string("crash_") + c.how);
        const fs::path state = d / "state/tiltfeather";
        const std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen", kSilent,
                                              "XDG_STATE_HOME=" + (d / "state").string()};
        std::vector<std::string> crashEnv = env;
        crashEnv.push_back(std::string("TILTFEATHER_CRASH_TEST=") + c.how);
        const Ran crash = Start(TF_CRASH_TEST_BINARY, {"--frames", "1"}, crashEnv, d, "crash");
        EXPECT_EQ(crash.code, 128 + c.signal) << "the signal still ends the process: " << crash.err;
        fs::path report;
        for (const auto& e : fs::directory_iterator(state))
            if (e.path().filename().string().rfind("crash-", 0) == 0) report = e.path();
        ASSERT_FALSE(report.empty()) << "no crash report in " << state;
        const std::string text = Slurp(report);
        EXPECT_EQ(text.rfind("Tiltfeather " TF_VERSION " crashed\n", 0), 0u) << text;
        EXPECT_TRUE(Has(text, std::string("signal: ") + c.named)) << text;
        EXPECT_TRUE(Has(text, "CrashOnPurpose")) << "the game's own frames: " << text;
        EXPECT_FALSE(Has(text, "libc.so")) << "only the game's own frames: " << text;
        EXPECT_TRUE(Has(text, "last messages:\ncrashing on purpose (" + std::string(c.how) + ")\n")) << text;
        EXPECT_TRUE(Has(Slurp(state / "messages.log"), "crashing on purpose")) << "the log has the message too";
        // The next start says where the report is, once.
        const Ran next = Start(TF_BINARY, {"--frames", "1"}, env, d, "next");
        ASSERT_EQ(next.code, 0) << next.err;
        EXPECT_TRUE(Has(next.err, "tiltfeather: the last run of the game crashed; its report is " + report.string()))
            << next.err;
        const Ran after = Start(TF_BINARY, {"--frames", "1"}, env, d, "after");
        EXPECT_FALSE(Has(after.err, "crashed")) << after.err;
        EXPECT_TRUE(fs::exists(report)) << "the report stays";
    }
}
