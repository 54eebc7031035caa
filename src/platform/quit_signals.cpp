/*
 * Turns the first quit signal into a flag for the program to poll; nothing clears it, so a second
 * signal of any of the three kinds ends the process.
 */
#include "platform/quit_signals.h"

#include <csignal>
#include <initializer_list>

namespace {
volatile std::sig_atomic_t gRaised = 0;

// Async-signal-safe: a store to a sig_atomic_t, or signal() and raise().
extern "C" void OnQuitSignal(int sig) {
    if (gRaised) {
        std::signal(sig, SIG_DFL);
        // The signal is blocked while its handler runs, so this takes effect on return.
        std::raise(sig);
        return;
    }
    gRaised = 1;
}
}  // namespace

void CatchQuitSignals() {
    struct sigaction sa{};
    sa.sa_handler = OnQuitSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
}

bool QuitSignalRaised() { return gRaised != 0; }
