/*
 * Finds an X display for the benchmarks that open windows. Open tries the one named by DISPLAY,
 * then starts Xvfb on a number from 77 to 199 and waits for its socket to appear. The object owns
 * that server process and ends it when destroyed, while SharedDisplay keeps one such object for
 * the whole run.
 */
#include "display.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

namespace {
// Without xdpyinfo only the socket file is checked: ":1.0" loses its screen part and gives
// /tmp/.X11-unix/X1. A name with a host before the colon then counts as unreachable.
bool CanConnect(const std::string& display) {
    std::string cmd = "DISPLAY=" + display + " xdpyinfo >/dev/null 2>&1";
    if (std::system("command -v xdpyinfo >/dev/null 2>&1") == 0) return std::system(cmd.c_str()) == 0;
    // Without xdpyinfo: the X socket of a local display is there.
    if (display.size() > 1 && display[0] == ':')
        return std::filesystem::exists("/tmp/.X11-unix/X" + display.substr(1, display.find('.') - 1));
    return false;
}
}  // namespace

BenchDisplay::~BenchDisplay() {
    // Zero means the desktop's display is in use, and there is nothing to stop. Waiting after the
    // signal leaves no zombie behind.
    if (xvfb_ > 0) {
        kill(xvfb_, SIGTERM);
        waitpid(xvfb_, nullptr, 0);
    }
}

bool BenchDisplay::Open(std::string& why) {
    if (const char* d = std::getenv("DISPLAY"); d && *d && CanConnect(d)) {
        name_ = d;
        return true;
    }
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) {
        why = "no display and no Xvfb";
        return false;
    }
    for (int n = 77; n < 200; ++n) {
        // A socket or a lock file marks the number as taken.
        if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)) ||
            std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock"))
            continue;
        std::string disp = ":" + std::to_string(n);
        pid_t pid = fork();
        if (pid == 0) {
            freopen("/dev/null", "w", stderr);
            freopen("/dev/null", "w", stdout);
            execlp("Xvfb", "Xvfb", disp.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp", nullptr);
            // Reached only if execlp fails. _exit skips the exit handlers and static destructors
            // copied from the parent.
            _exit(127);
        }
        if (pid < 0) break;
        // Up to 100 waits of 50 ms, so about 5 seconds per display number.
        for (int i = 0; i < 100; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))) {
                xvfb_ = pid;
                name_ = disp;
                // SDL in this process and the games spawned later with this environment find the
                // server through DISPLAY.
                setenv("DISPLAY", disp.c_str(), 1);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                return true;
            }
            if (waitpid(pid, nullptr, WNOHANG) == pid) break;  // it gave up (display taken)
        }
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    why = "Xvfb could not be started";
    return false;
}

// Only the first call tries to open a display. Later calls return the same pointer, or null with
// the same reason, so a failed search is not repeated. The static owner stops Xvfb when the
// program exits normally.
BenchDisplay* SharedDisplay(std::string& why) {
    static std::unique_ptr<BenchDisplay> display;
    static std::string failure;
    static bool tried = false;
    if (!tried) {
        tried = true;
        auto d = std::make_unique<BenchDisplay>();
        if (d->Open(failure)) display = std::move(d);
    }
    why = failure;
    return display.get();
}
