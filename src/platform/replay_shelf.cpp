/*
 * Keeps matches' replays as files in one folder, written on a thread of its own. Put queues a text
 * under the lock; Work takes the jobs in order and has Shelve number, write and prune with the
 * lock released, so that Put never waits for the disk. TakeLines and Written then read what came
 * of it. The free functions work on the files' names, which carry a replay's number, result, time
 * and keep mark.
 */
#include "platform/replay_shelf.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "core/kept_match.h"
#include "core/platform_if.h"

namespace fs = std::filesystem;

namespace {
constexpr long kFramesPerSecond = 60;

// A rename is sure to outlast a power cut only once the folder itself is flushed. A folder that
// cannot be opened is passed over, as the rename is already done.
void FlushFolder(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
}  // namespace

bool ParseReplayName(const std::string& name, ShelvedReplay& out) {
    KeptMatch m;
    if (!ParseKeptMatchName(name, m)) return false;
    out = ShelvedReplay{m.number, KeptResultName(m.result), m.hundredths, m.kept, name};
    return true;
}

std::string ReplayName(long number, const std::string& result, long joustFrames, bool kept) {
    // Frames become hundredths of a second, rounded down: 100 frames give 166, that is 1.66 s. A
    // negative count is taken as 0.
    KeptMatch m{number, KeptMatch::Result::Unfinished, std::max(0L, joustFrames) * 100 / kFramesPerSecond, kept};
    KeptResultOf(result, m.result);
    return KeptMatchName(m);
}

// Kept replays and names of another form are never returned. The rest are put newest first and
// those past the first `keep` returned: numbers 7, 5 and 9 with a `keep` of 2 give the name of 5.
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
    // With an error_code the iterator does not throw: a missing folder gives an empty list, and an
    // error in stepping on ends the list with what was found.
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
    KeptMatch m;
    ParseKeptMatchName(name, m);
    m.kept = kept;
    now = KeptMatchName(m);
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
        // Set under the same lock as the pop; otherwise Finish could see an empty queue and report
        // the last write done too early.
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
        // The first number follows the highest in the folder, kept replays included: 3 and 8 give
        // 9, an empty folder 1.
        next_ = 1;
        for (const ShelvedReplay& r : ListReplays(dir_)) next_ = std::max(next_, r.number + 1);
    }
    const std::string name = ReplayName(next_, job.result, job.frames, false);
    std::string error;
    const bool ok = folder.Write(name, job.text, error);
    if (ok) {
        // A failed write leaves its number to the next replay and removes no old ones.
        ++next_;
        for (const std::string& old : ReplaysToRemove(folder.Names(""), kNewestReplays)) folder.Remove(old);
    }
    std::lock_guard<std::mutex> lock(mu_);
    if (ok) written_.push_back(name);
    else if (!failing_)
        lines_.push_back("cannot keep the replay of the match in " + dir_ + " (" + error +
                         "); the game goes on without it");
    // Only the first failure in a row is told: fail, fail, success, fail adds two lines.
    failing_ = !ok;
}
