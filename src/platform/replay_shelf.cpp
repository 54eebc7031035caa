#include "platform/replay_shelf.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "core/platform_if.h"

namespace fs = std::filesystem;

namespace {
constexpr long kFramesPerSecond = 60;
constexpr size_t kNumberDigits = 6;      // at least, written with leading zeros
constexpr size_t kMaxNumberDigits = 12;  // a name with more is not the game's
constexpr const char* kEnding = ".replay";
constexpr const char* kKeptEnding = ".kept.replay";

bool Digits(const std::string& s, size_t from, size_t count) {
    if (from + count > s.size()) return false;
    for (size_t i = from; i < from + count; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

bool EndsWith(const std::string& s, const char* end) {
    const size_t n = std::strlen(end);
    return s.size() >= n && s.compare(s.size() - n, n, end) == 0;
}

void FlushFolder(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
}  // namespace

bool ParseReplayName(const std::string& name, ShelvedReplay& out) {
    ShelvedReplay r;
    r.name = name;
    std::string rest;
    if (EndsWith(name, kKeptEnding)) {
        r.kept = true;
        rest = name.substr(0, name.size() - std::strlen(kKeptEnding));
    } else if (EndsWith(name, kEnding)) {
        rest = name.substr(0, name.size() - std::strlen(kEnding));
    } else {
        return false;
    }
    // NUMBER-RESULT-MmSS.CCs
    const size_t dash = rest.find('-');
    if (dash == std::string::npos || dash < kNumberDigits || dash > kMaxNumberDigits || !Digits(rest, 0, dash))
        return false;
    if (dash > kNumberDigits && rest[0] == '0') return false;  // six digits, or more with no leading zero
    r.number = std::stol(rest.substr(0, dash));
    const size_t dash2 = rest.find('-', dash + 1);
    if (dash2 == std::string::npos) return false;
    r.result = rest.substr(dash + 1, dash2 - dash - 1);
    if (r.result != "won" && r.result != "lost" && r.result != "unfinished") return false;
    const std::string t = rest.substr(dash2 + 1);
    const size_t m = t.find('m');
    // minutes (1 to 6 digits), 'm', two digits below 60, '.', two digits, 's'
    if (m == std::string::npos || m == 0 || m > 6 || !Digits(t, 0, m) || t.size() != m + 7) return false;
    if (!Digits(t, m + 1, 2) || t[m + 3] != '.' || !Digits(t, m + 4, 2) || t[m + 6] != 's') return false;
    if (m > 1 && t[0] == '0') return false;  // one way of writing each time
    const long minutes = std::stol(t.substr(0, m)), seconds = std::stol(t.substr(m + 1, 2));
    if (seconds >= 60) return false;
    r.hundredths = (minutes * 60 + seconds) * 100 + std::stol(t.substr(m + 4, 2));
    out = r;
    return true;
}

std::string ReplayName(long number, const std::string& result, long joustFrames, bool kept) {
    const long h = std::max(0L, joustFrames) * 100 / kFramesPerSecond;
    char text[96];
    std::snprintf(text, sizeof text, "%06ld-%s-%ldm%02ld.%02lds%s", number, result.c_str(), h / 6000, h / 100 % 60,
                  h % 100, kept ? kKeptEnding : kEnding);
    return text;
}

std::vector<std::string> ReplaysToRemove(const std::vector<std::string>& names, size_t keep) {
    std::vector<ShelvedReplay> loose;
    for (const std::string& n : names) {
        ShelvedReplay r;
        if (ParseReplayName(n, r) && !r.kept) loose.push_back(r);
    }
    std::sort(loose.begin(), loose.end(), [](const ShelvedReplay& a, const ShelvedReplay& b) {
        return a.number != b.number ? a.number > b.number : a.name > b.name;
    });
    std::vector<std::string> out;
    for (size_t i = keep; i < loose.size(); ++i) out.push_back(loose[i].name);
    return out;
}

std::vector<ShelvedReplay> ListReplays(const std::string& dir) {
    std::vector<ShelvedReplay> out;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        ShelvedReplay r;
        if (it->is_regular_file(ec) && ParseReplayName(it->path().filename().string(), r)) out.push_back(r);
    }
    std::sort(out.begin(), out.end(), [](const ShelvedReplay& a, const ShelvedReplay& b) {
        return a.number != b.number ? a.number > b.number : a.name > b.name;
    });
    return out;
}

bool SetReplayKept(const std::string& dir, std::string name, bool kept, std::string& now,
                   std::string& error) {
    ShelvedReplay r;
    if (!ParseReplayName(name, r)) {
        error = name + " is not one of the game's replays";
        return false;
    }
    now = name;
    if (r.kept == kept) return true;
    const std::string stem = name.substr(0, name.size() - std::strlen(r.kept ? kKeptEnding : kEnding));
    now = stem + (kept ? kKeptEnding : kEnding);
    const std::string from = (fs::path(dir) / name).string();
    if (std::rename(from.c_str(), (fs::path(dir) / now).string().c_str()) != 0) {
        error = std::string(kept ? "cannot keep " : "cannot take the keep mark off ") + from + " (" +
                std::strerror(errno) + ")";
        now = name;
        return false;
    }
    FlushFolder(dir);
    return true;
}

bool KeepReplay(const std::string& dir, const std::string& name, std::string& error) {
    std::string now;
    return SetReplayKept(dir, name, true, now, error);
}

ReplayShelf::ReplayShelf(std::string dir) : dir_(std::move(dir)) { writer_ = std::thread([this] { Work(); }); }

ReplayShelf::~ReplayShelf() {
    {
        std::lock_guard<std::mutex> lock(mu_);
        stop_ = true;
    }
    wake_.notify_all();
    if (writer_.joinable()) writer_.join();
}

void ReplayShelf::Put(std::string text, std::string result, long joustFrames) {
    {
        std::lock_guard<std::mutex> lock(mu_);
        queue_.push_back({std::move(text), std::move(result), joustFrames});
    }
    wake_.notify_all();
}

std::vector<std::string> ReplayShelf::TakeLines() {
    std::lock_guard<std::mutex> lock(mu_);
    std::vector<std::string> out;
    out.swap(lines_);
    return out;
}

std::vector<std::string> ReplayShelf::Written() const {
    std::lock_guard<std::mutex> lock(mu_);
    return written_;
}

bool ReplayShelf::Finish(std::chrono::milliseconds bound) {
    std::unique_lock<std::mutex> lock(mu_);
    return done_.wait_for(lock, bound, [this] { return queue_.empty() && !busy_; });
}

void ReplayShelf::Work() {
    std::unique_lock<std::mutex> lock(mu_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopped with nothing left to write
        Job job = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        Shelve(job);
        lock.lock();
        busy_ = false;
        done_.notify_all();
    }
}

void ReplayShelf::Shelve(const Job& job) {
    DirFileStore folder(dir_);
    if (next_ < 0) {
        next_ = 1;
        for (const ShelvedReplay& r : ListReplays(dir_)) next_ = std::max(next_, r.number + 1);
    }
    const std::string name = ReplayName(next_, job.result, job.frames, false);
    std::string error;
    const bool ok = folder.Write(name, job.text, error);
    if (ok) {
        ++next_;
        for (const std::string& old : ReplaysToRemove(folder.Names(""), kNewestReplays)) folder.Remove(old);
    }
    std::lock_guard<std::mutex> lock(mu_);
    if (ok) written_.push_back(name);
    else if (!failing_)
        lines_.push_back("cannot keep the replay of the match in " + dir_ + " (" + error +
                         "); the game goes on without it");
    failing_ = !ok;
}
