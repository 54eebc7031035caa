// Memory of the windowed game: the peak resident set of whole runs (from the
// kernel's count for the finished process) and the bytes of the art's
// textures (the game says them with TF_ART_REPORT=1), on a virtual display
// of each size, with the frame cache empty (a first start) and filled.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "report.h"
#include "sections.h"

extern char** environ;

#ifndef TF_BINARY
#define TF_BINARY "tiltfeather"
#endif
#ifndef TF_TITLE_SCRIPT
#define TF_TITLE_SCRIPT "tests/fixtures/title_to_joust.script"
#endif

namespace fs = std::filesystem;

namespace {
constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kArenaCachedGoal = 180;  // MB (MiB) at the peak, 1366 x 768, frames from the cache
constexpr double kArenaFirstGoal = 250;   // MB, the first start (no cache yet)
constexpr double kTitleToArenaGoal = 200; // MB, title into the arena with a sound device
constexpr double kArtShareGoal = 0.40;    // the art's texture bytes against the code before
// The art's texture bytes of the arena run before this work (the same run,
// the code of that time), by display height.
constexpr double kArtBefore768 = 121066688, kArtBefore2160 = 223948584;

// Strings as exec takes them: pointers to each, ended by a null.
struct Strings {
    std::vector<std::string> text;
    std::vector<char*> ptrs;
    explicit Strings(std::vector<std::string> t) : text(std::move(t)) {
        for (auto& x : text) ptrs.push_back(x.data());
        ptrs.push_back(nullptr);
    }
};

// This process's environment with the variables of `extra` set as it says.
std::vector<std::string> WithEnvironment(const std::vector<std::string>& extra) {
    auto name = [](const std::string& e) { return e.substr(0, e.find('=') + 1); };
    std::vector<std::string> all;
    for (char** e = environ; *e; ++e) {
        const std::string var = *e;
        bool replaced = false;
        for (const std::string& x : extra) replaced = replaced || name(x) == name(var);
        if (!replaced) all.push_back(var);
    }
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
}

// A server of its own for the run: Xvfb at a given size, or PulseAudio with
// a sink that plays into nothing (a sound device that is there).
struct Server {
    pid_t pid = 0;
    ~Server() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    bool Start(const std::vector<std::string>& args, const std::vector<std::string>& env, const fs::path& ready) {
        Strings argv(args), envp(WithEnvironment(env));
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        int rc = posix_spawnp(&pid, argv.ptrs[0], &fa, nullptr, argv.ptrs.data(), envp.ptrs.data());
        posix_spawn_file_actions_destroy(&fa);
        if (rc != 0) {
            pid = 0;
            return false;
        }
        for (int i = 0; i < 100; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (fs::exists(ready)) return true;
            if (waitpid(pid, nullptr, WNOHANG) == pid) break;
        }
        if (waitpid(pid, nullptr, WNOHANG) == 0) kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = 0;
        return false;
    }
};

struct Run {
    double peakMiB = -1;  // -1: the run failed
    double artBytes = -1;
};

// Runs the game to its end; the peak resident set and the art's most texture bytes.
Run RunGame(const std::vector<std::string>& args, const std::vector<std::string>& env, const fs::path& errFile) {
    std::vector<std::string> all = {TF_BINARY}, extra = {"TF_ART_REPORT=1"};
    all.insert(all.end(), args.begin(), args.end());
    extra.insert(extra.end(), env.begin(), env.end());
    Strings argv(all), envp(WithEnvironment(extra));
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv.ptrs[0], &fa, nullptr, argv.ptrs.data(), envp.ptrs.data());
    posix_spawn_file_actions_destroy(&fa);
    Run out;
    if (rc != 0) return out;
    int status = 0;
    rusage ru{};
    if (wait4(pid, &status, 0, &ru) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return out;
    out.peakMiB = double(ru.ru_maxrss) * 1024.0 / kMiB;
    std::ifstream in(errFile);
    std::string line;
    while (std::getline(in, line)) {
        auto at = line.find(", ");
        if (line.find("art textures: ") != std::string::npos && at != std::string::npos)
            out.artBytes = std::atof(line.c_str() + at + 2);
        // The game's own count (kB): the kernel's for the child also holds
        // this benchmark's own peak from before the child became the game.
        const std::string own = "peak resident set: ";
        if (auto p = line.find(own); p != std::string::npos) out.peakMiB = std::atof(line.c_str() + p + own.size()) / 1024.0;
    }
    return out;
}

void Report(const std::string& what, const Run& r, double goal) {
    if (r.peakMiB < 0) {
        Skipped(what, "the run failed");
        return;
    }
    Figure(what + ": peak resident set", r.peakMiB, "MiB", goal > 0 ? Goal::AtMost : Goal::None, goal);
}

void OnDisplay(int w, int h, double artBefore, bool rssGoals, const fs::path& tmp) {
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    int n = 140;
    while (n < 240 && (fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) || fs::exists("/tmp/.X" + std::to_string(n) + "-lock")))
        ++n;
    const std::string display = ":" + std::to_string(n);
    Server x;
    if (!x.Start({"Xvfb", display, "-screen", "0", size + "x24", "-nolisten", "tcp"}, {},
                 "/tmp/.X11-unix/X" + std::to_string(n))) {
        Skipped("windowed at " + size, "Xvfb could not be started");
        return;
    }
    const fs::path cache = tmp / ("cache" + size), data = tmp / ("data" + size);
    fs::create_directories(cache);
    fs::create_directories(data);
    // No sound device for the arena runs (OpenAL finds no backend).
    const std::vector<std::string> env = {"DISPLAY=" + display, "XDG_CACHE_HOME=" + cache.string(),
                                          "ALSOFT_DRIVERS=none"};
    const std::vector<std::string> arena = {"--windowed", "--data-dir", data.string(), "--room", "Room1", "--set",
                                            "choosecharacter=0", "--frames", "600"};
    const fs::path err = tmp / "stderr.txt";
    Run first = RunGame(arena, env, err);
    Run cached = RunGame(arena, env, err);
    Report("arena, " + size + ", first start", first, rssGoals ? kArenaFirstGoal : 0);
    Report("arena, " + size + ", frames from the cache", cached, rssGoals ? kArenaCachedGoal : 0);
    if (cached.artBytes >= 0) {
        Figure("arena, " + size + ": the art's texture bytes", cached.artBytes / kMiB, "MiB");
        Figure("arena, " + size + ": those against the code before (" + std::to_string(int(artBefore / kMiB)) + " MiB)",
               cached.artBytes / artBefore, "", Goal::AtMost, kArtShareGoal);
    }
    if (!rssGoals) return;
    // The title into the arena: a recorded run of the menus to the joust,
    // played back in the window, with a sound device when one can be made.
    const fs::path replay = tmp / "title_to_arena.replay";
    const std::string script = TF_TITLE_SCRIPT;
    const std::string rec = std::string(TF_BINARY) + " --headless --frames 900 --seed 11 --script " + script +
                            " --record " + replay.string() + " >/dev/null 2>&1";
    if (std::system(rec.c_str()) != 0) {
        Skipped("title into the arena", "the run could not be recorded");
        return;
    }
    const fs::path pulse = tmp / "pulse";
    fs::create_directories(pulse);
    Server sound;
    const std::string socket = (pulse / "native").string();
    bool device = sound.Start({"pulseaudio", "--daemonize=no", "-n", "--exit-idle-time=-1", "--disable-shm=1",
                               "--load=module-null-sink sink_name=tf_bench",
                               "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket},
                              {"HOME=" + pulse.string(), "XDG_RUNTIME_DIR=" + pulse.string()}, socket);
    std::vector<std::string> soundEnv = {"DISPLAY=" + display, "XDG_CACHE_HOME=" + cache.string()};
    if (device) soundEnv.push_back("PULSE_SERVER=unix:" + socket);
    else soundEnv.push_back("ALSOFT_DRIVERS=none");
    Run title = RunGame({"--replay", replay.string()}, soundEnv, err);
    Report(std::string("title into the arena, ") + size + (device ? ", a sound device" : ", no sound device (none could be made)"),
           title, device ? kTitleToArenaGoal : 0);
}
}  // namespace

void MemoryBench() {
    Section("Memory of the windowed game (Xvfb, GL; MiB; --room Room1 --frames 600 and the title into the arena)");
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) {
        Skipped("windowed memory", "no Xvfb");
        return;
    }
    char dir[] = "/tmp/tf_bench_memoryXXXXXX";
    if (!mkdtemp(dir)) {
        Skipped("windowed memory", "no temporary folder");
        return;
    }
    OnDisplay(1366, 768, kArtBefore768, true, dir);
    OnDisplay(3840, 2160, kArtBefore2160, false, dir);
    std::error_code ec;
    fs::remove_all(dir, ec);
}
