#include "platform/crash_on_purpose.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/player_log.h"

// Out of line and exported (not in an unnamed namespace), so that the
// backtrace shows them by name.
[[gnu::noinline]] void FaultOnPurpose(bool abort) {
    if (abort) std::abort();
    std::raise(SIGSEGV);
}
[[gnu::noinline]] void CrashOnPurpose(bool abort) {
    FaultOnPurpose(abort);
    TellPlayer("the crash on purpose did not happen");
}

void CrashIfAsked() {
    const char* how = std::getenv("TILTFEATHER_CRASH_TEST");
    if (!how || !*how) return;
    TellPlayer(std::string("crashing on purpose (") + how + ")");
    CrashOnPurpose(std::strcmp(how, "abort") == 0);
}
