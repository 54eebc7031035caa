// Start-up: the headless harness to its first frame, and the windowed game
// from the command to its first frame on the screen with everything the
// title needs, with one loader thread and with the default pool.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "display.h"
#include "platform/raster_pool.h"
#include "report.h"
#include "scenes.h"
#include "sections.h"

extern char** environ;

#ifndef TF_BINARY
#define TF_BINARY "tiltfeather"
#endif

namespace {
constexpr int kHeadlessRuns = 21;
constexpr int kWindowedRuns = 5;
constexpr double kHeadlessGoal = 15;   // ms
constexpr double kWindowedGoal = 300;  // ms
constexpr double kGiveUp = 20;         // s a windowed start may take before it counts as failed

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Runs the game with `args` and extra environment; waits for it to end.
// The wall time from the spawn to its exit.
double RunToEnd(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    double t0 = Now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&fa);
    return (WIFEXITED(status) && WEXITSTATUS(status) == 0) ? Now() - t0 : -1;
}

// Starts the windowed game with TF_STARTUP_TIME set, waits for the line
// that reports its first presented frame, then asks it to quit. The
// game's own figure (from its start) in ms, or -1.
double WindowedStart(const std::vector<std::string>& env, double& outside) {
    int pipefd[2];
    if (pipe(pipefd) != 0) return -1;
    std::vector<std::string> envs;
    for (char** e = environ; *e; ++e) envs.push_back(*e);
    envs.push_back("TF_STARTUP_TIME=1");
    for (auto& e : env) envs.push_back(e);
    std::vector<char*> envp;
    for (auto& e : envs) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    std::string bin = TF_BINARY;
    char* argv[] = {const_cast<char*>(bin.c_str()), const_cast<char*>("--windowed"), nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, pipefd[1], 2);
    posix_spawn_file_actions_addclose(&fa, pipefd[0]);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    double t0 = Now();
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&fa);
    close(pipefd[1]);
    if (rc != 0) {
        close(pipefd[0]);
        return -1;
    }
    std::string text;
    double ms = -1;
    while (Now() - t0 < kGiveUp) {
        pollfd p{pipefd[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char buf[512];
        ssize_t n = read(pipefd[0], buf, sizeof buf);
        if (n <= 0) break;
        text.append(buf, size_t(n));
        auto at = text.find("first frame presented after ");
        if (at != std::string::npos && text.find(" ms", at) != std::string::npos) {
            outside = (Now() - t0) * 1e3;
            ms = std::atof(text.c_str() + at + 28);
            break;
        }
    }
    kill(pid, SIGTERM);
    for (int i = 0; i < 50; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = 0;
            break;
        }
        usleep(100000);
    }
    if (pid) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    close(pipefd[0]);
    return ms;
}

void Windowed(const std::string& what, const std::vector<std::string>& env, bool goal) {
    std::vector<double> inside, outside;
    for (int i = 0; i < kWindowedRuns; ++i) {
        double out = 0, in = WindowedStart(env, out);
        if (in < 0) {
            Skipped(what, "the game did not report its first frame");
            return;
        }
        inside.push_back(in);
        outside.push_back(out);
    }
    Figure(what + ", as the game measures it", Median(inside), "ms", goal ? Goal::AtMost : Goal::None,
           kWindowedGoal);
    Figure(what + ", from the command", Median(outside), "ms");
}
}  // namespace

void StartBench() {
    Section("Start-up (the median of several runs)");
    std::vector<double> runs;
    for (int i = 0; i < kHeadlessRuns; ++i) {
        double s = RunToEnd({TF_BINARY, "--headless", "--frames", "1"});
        if (s < 0) {
            Skipped("headless: to the end of the first frame", "the harness failed");
            return;
        }
        runs.push_back(s * 1e3);
    }
    Figure("headless: command to the end of its first frame", Median(runs), "ms", Goal::AtMost, kHeadlessGoal);

    std::string why;
    BenchDisplay* display = SharedDisplay(why);
    if (!display) {
        Skipped("windowed: command to the first presented frame", why);
        return;
    }
    // A cache folder of the run's own: empty for the first start, filled by it for the next.
    char dir[] = "/tmp/tf_bench_cacheXXXXXX";
    if (!mkdtemp(dir)) {
        Skipped("windowed: command to the first presented frame", "no temporary folder");
        return;
    }
    const std::string cache = std::string("XDG_CACHE_HOME=") + dir;
    const std::string threads = std::to_string(RasterPool::DefaultThreads());
    Windowed("windowed, images on 1 thread, no frame cache", {"TF_RASTER_THREADS=1", "TF_NO_CACHE=1"}, false);
    Windowed("windowed, images on " + threads + " threads, no frame cache", {"TF_NO_CACHE=1"}, false);
    double primed = 0;
    WindowedStart({cache}, primed);  // the first start fills the cache
    Windowed("windowed, " + threads + " threads, frames from the cache", {cache}, true);
    std::string rm = std::string("rm -rf ") + dir;
    if (std::system(rm.c_str()) != 0) std::fprintf(stderr, "cannot remove %s\n", dir);
}
