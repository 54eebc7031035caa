/*
 * Passes each message to the crash report and, once a log is open, to this run's file.
 * OpenPlayerLog shifts the older logs, writes the heading, and only then hands the descriptor to
 * the one sink that PlayerLog and TellPlayer share. Messages told earlier miss the file.
 */
#include "platform/player_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>

#include "platform/crash_report.h"

namespace fs = std::filesystem;

namespace {
std::string Numbered(const std::string& dir, int i) {
    return dir + "/" + (i == 0 ? std::string(kLogName) : "messages." + std::to_string(i) + ".log");
}

class LogSink final : public MessageSink {
public:
    void Open(int fd) { fd_ = fd; }
    void Tell(const std::string& line) override {
        KeepForCrashReport(line);
        // Negative before a log is opened and after a failed write, which ends file logging until
        // another Open.
        if (fd_ < 0) return;
        const std::string whole = line + "\n";
        // One write, appended: a crash's line lands after it, whole.
        if (::write(fd_, whole.data(), whole.size()) < 0) fd_ = -1;
    }

private:
    int fd_ = -1;
};

LogSink& Sink() {
    static LogSink sink;
    return sink;
}
}  // namespace

bool OpenPlayerLog(const std::string& dir, const std::string& version) {
    if (dir.empty()) return false;
    std::error_code ec;
    fs::create_directories(dir, ec);
    // Oldest first, so no log overwrites one still to be moved: 3 replaces 4, then 2 becomes 3,
    // down to messages.log becoming messages.1.log. Errors, such as a missing log on early runs,
    // are ignored.
    for (int i = kRunsLogged - 1; i > 0; --i) fs::rename(Numbered(dir, i - 1), Numbered(dir, i), ec);
    const int fd = ::open(Numbered(dir, 0).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char started[40];
    std::strftime(started, sizeof started, "%Y-%m-%d %H:%M:%S UTC", &utc);
    const std::string head = "Tiltfeather " + version + ", started " + started + "\n";
    if (::write(fd, head.data(), head.size()) < 0) {
        ::close(fd);
        return false;
    }
    Sink().Open(fd);
    return true;
}

MessageSink& PlayerLog() { return Sink(); }

void TellPlayer(const std::string& line) {
    std::fprintf(stderr, "tiltfeather: %s\n", line.c_str());
    Sink().Tell(line);
}
