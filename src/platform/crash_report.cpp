#include "platform/crash_report.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <initializer_list>
#include <vector>

#include "core/file_read.h"

namespace fs = std::filesystem;

namespace {
// Everything the handler reads, made ready outside it, in fixed room.
constexpr size_t kPathBytes = 4096;
constexpr size_t kHeaderBytes = 512;
constexpr size_t kMessageBytes = 4096;  // the last messages, whole lines
constexpr int kMaxCodeRanges = 16;
constexpr int kMaxFrames = 64;
constexpr size_t kAltStackBytes = 64 * 1024;  // room for the handler after a stack overflow
constexpr const char* kMarker = "last-crash";
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

char gReport[kPathBytes];
char gMarker[kPathBytes];
char gHeader[kHeaderBytes];
char gMessages[kMessageBytes];
size_t gMessagesLen = 0;
struct CodeRange {
    uintptr_t lo = 0, hi = 0;
};
CodeRange gCode[kMaxCodeRanges];
int gCodeRanges = 0;
alignas(16) char gAltStack[kAltStackBytes];
volatile sig_atomic_t gCrashing = 0;

// Writing without the C library's buffers (none of which is safe here).
void Put(int fd, const char* s, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, s, n);
        if (w <= 0) return;
        s += w;
        n -= size_t(w);
    }
}
void Put(int fd, const char* s) { Put(fd, s, std::strlen(s)); }
void PutNumber(int fd, uintptr_t v, int base) {
    char buf[32];
    int i = int(sizeof buf);
    do {
        buf[--i] = "0123456789abcdef"[v % uintptr_t(base)];
        v /= uintptr_t(base);
    } while (v > 0 && i > 0);
    if (base == 16) Put(fd, "0x");
    Put(fd, buf + i, sizeof buf - size_t(i));
}

const char* SignalName(int sig) {
    switch (sig) {
        case SIGSEGV: return "SIGSEGV (invalid memory access)";
        case SIGBUS: return "SIGBUS (bus error)";
        case SIGFPE: return "SIGFPE (arithmetic error)";
        case SIGILL: return "SIGILL (illegal instruction)";
        case SIGABRT: return "SIGABRT (abort)";
        default: return "a fatal signal";
    }
}

bool GameCode(const void* pc) {
    const auto a = reinterpret_cast<uintptr_t>(pc);
    for (int i = 0; i < gCodeRanges; ++i)
        if (a >= gCode[i].lo && a < gCode[i].hi) return true;
    return false;
}

extern "C" void OnFatalSignal(int sig, siginfo_t* info, void*) {
    if (!gCrashing) {
        gCrashing = 1;
        const int fd = ::open(gReport, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            Put(fd, gHeader);
            Put(fd, "signal: ");
            Put(fd, SignalName(sig));
            // The address a fault was at (a signal sent by a process has none).
            if (info && info->si_code > 0 && (sig == SIGSEGV || sig == SIGBUS)) {
                Put(fd, " at ");
                PutNumber(fd, reinterpret_cast<uintptr_t>(info->si_addr), 16);
            }
            Put(fd, "\n\nbacktrace (the game's own frames, innermost first):\n");
            void* frames[kMaxFrames];
            const int n = backtrace(frames, kMaxFrames);
            for (int i = 1; i < n; ++i)  // from 1: frame 0 is this handler
                if (GameCode(frames[i])) backtrace_symbols_fd(&frames[i], 1, fd);
            Put(fd, "\nlast messages:\n");
            if (gMessagesLen == 0) Put(fd, "(none)\n");
            else Put(fd, gMessages, gMessagesLen);
            ::close(fd);
            const int m = ::open(gMarker, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (m >= 0) {
                Put(m, gReport);
                Put(m, "\n");
                ::close(m);
            }
        }
    }
    // The signal's own end: the default action, once this handler returns
    // (a fault happens again; a raised signal is delivered again).
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

extern "C" int NoteObject(dl_phdr_info* info, size_t, void*) {
    const char* name = info->dlpi_name ? info->dlpi_name : "";
    // The program itself has no name here; the module is named after the game.
    const bool ours = name[0] == '\0' || std::strstr(name, "tiltfeather") != nullptr;
    if (!ours) return 0;
    for (int i = 0; i < info->dlpi_phnum && gCodeRanges < kMaxCodeRanges; ++i) {
        const ElfW(Phdr)& p = info->dlpi_phdr[i];
        if (p.p_type != PT_LOAD || !(p.p_flags & PF_X)) continue;
        const uintptr_t lo = info->dlpi_addr + p.p_vaddr;
        gCode[gCodeRanges++] = {lo, lo + p.p_memsz};
    }
    return 0;
}

bool CopyPath(char* to, const std::string& from) {
    if (from.size() + 1 > kPathBytes) return false;
    std::memcpy(to, from.c_str(), from.size() + 1);
    return true;
}

// The oldest reports go, so that the newest few are kept.
void KeepNewestReports(const std::string& dir) {
    std::vector<std::string> reports;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        const std::string n = e.path().filename().string();
        if (n.rfind("crash-", 0) == 0 && n.size() > 4 && n.compare(n.size() - 4, 4, ".txt") == 0)
            reports.push_back(e.path().string());
    }
    std::sort(reports.begin(), reports.end());  // by their time, which the names begin with
    for (size_t i = 0; i + kCrashReportsKept < reports.size(); ++i) fs::remove(reports[i], ec);
}
}  // namespace

bool InstallCrashReport(const std::string& dir, const std::string& version) {
    if (dir.empty()) return false;
    std::error_code ec;
    fs::create_directories(dir, ec);
    KeepNewestReports(dir);
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32], started[40];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    std::strftime(started, sizeof started, "%Y-%m-%d %H:%M:%S UTC", &utc);
    const std::string report = dir + "/crash-" + stamp + "-" + std::to_string(::getpid()) + ".txt";
    if (!CopyPath(gReport, report) || !CopyPath(gMarker, dir + "/" + kMarker)) return false;
    const std::string header = "Tiltfeather " + version.substr(0, 64) + " crashed\nstarted: " + started + "\n";
    std::memcpy(gHeader, header.c_str(), std::min(header.size() + 1, kHeaderBytes - 1));
    gHeader[kHeaderBytes - 1] = '\0';
    NoteGameCode();
    // backtrace() loads its unwinder the first time it is called: that is done here, not in the handler.
    void* warm[1];
    backtrace(warm, 1);
    stack_t alt{};
    alt.ss_sp = gAltStack;
    alt.ss_size = sizeof gAltStack;
    sigaltstack(&alt, nullptr);
    struct sigaction sa{};
    sa.sa_sigaction = OnFatalSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    for (int sig : kFatalSignals) sigaction(sig, &sa, nullptr);
    return true;
}

void NoteGameCode() {
    gCodeRanges = 0;
    dl_iterate_phdr(NoteObject, nullptr);
}

void KeepForCrashReport(const std::string& line) {
    // Whole lines, the oldest dropped first; a line longer than the room is cut.
    const size_t n = std::min(line.size(), kMessageBytes - 2);
    while (gMessagesLen > 0 && gMessagesLen + n + 1 > kMessageBytes) {
        const char* nl = static_cast<const char*>(std::memchr(gMessages, '\n', gMessagesLen));
        const size_t drop = nl ? size_t(nl - gMessages) + 1 : gMessagesLen;
        std::memmove(gMessages, gMessages + drop, gMessagesLen - drop);
        gMessagesLen -= drop;
    }
    std::memcpy(gMessages + gMessagesLen, line.data(), n);
    gMessagesLen += n;
    gMessages[gMessagesLen++] = '\n';
}

std::string TakeEarlierCrashReport(const std::string& dir) {
    if (dir.empty()) return "";
    const std::string marker = dir + "/" + kMarker;
    FileRead f = ReadRegularFile(marker, kPathBytes);
    if (f.Missing()) return "";
    std::error_code ec;
    fs::remove(marker, ec);
    if (!f.Ok()) return "";
    std::string path = f.text.substr(0, f.text.find('\n'));
    return path;
}
