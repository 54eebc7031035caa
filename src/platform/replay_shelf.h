#pragma once
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The last matches, kept as replays in the data folder's `replays/`. A kept
// replay's name tells its order, its result and its time:
// "000012-won-10m57.45s.replay"; a name with ".kept" before ".replay" is one
// the player chose to keep, never removed. Names of any other form are not
// the game's and are left alone.
struct ShelvedReplay {
    long number = 0;
    std::string result;  // "won", "lost" or "unfinished"
    long hundredths = 0; // the match's time in the joust
    bool kept = false;
    std::string name;
};

// How many replays not marked kept stay in the folder.
constexpr size_t kNewestReplays = 10;
constexpr const char* kReplayFolder = "replays";

// Read strictly: false for any name that is not of the form above.
bool ParseReplayName(const std::string& name, ShelvedReplay& out);
std::string ReplayName(long number, const std::string& result, long joustFrames, bool kept);
// Of these names, those to remove so that the `keep` newest replays not
// marked kept remain (the marked and the names not the game's stay).
std::vector<std::string> ReplaysToRemove(const std::vector<std::string>& names, size_t keep);
// The game's replays in `dir`, newest first: what a list of them shows.
std::vector<ShelvedReplay> ListReplays(const std::string& dir);
// Marks a replay of `dir` kept, or takes the mark off (renamed, the folder
// flushed); `now` is its name after (it may be `name` itself). False with why.
bool SetReplayKept(const std::string& dir, std::string name, bool kept, std::string& now, std::string& error);
bool KeepReplay(const std::string& dir, const std::string& name, std::string& error);

// Writes the replays behind the game, on a thread of its own: each is
// written durably (temporary file, flush, rename, folder flush), numbered
// after the newest in the folder, and the older ones beyond the newest ten
// are then removed. Nothing here waits for the disk but Finish.
class ReplayShelf {
public:
    explicit ReplayShelf(std::string dir);
    ~ReplayShelf();
    ReplayShelf(const ReplayShelf&) = delete;
    ReplayShelf& operator=(const ReplayShelf&) = delete;

    void Put(std::string text, std::string result, long joustFrames);
    // One line for a write that failed, said once until a write succeeds again.
    std::vector<std::string> TakeLines();
    // Waits at most `bound` for the writes still to do; false when some are left.
    bool Finish(std::chrono::milliseconds bound);
    // The names written so far, in order (for the trace and the Watch button).
    std::vector<std::string> Written() const;
    const std::string& Dir() const { return dir_; }

private:
    struct Job {
        std::string text, result;
        long frames = 0;
    };
    void Work();
    void Shelve(const Job& job);

    std::string dir_;
    mutable std::mutex mu_;
    std::condition_variable wake_, done_;
    std::deque<Job> queue_;
    bool busy_ = false, stop_ = false;
    long next_ = -1;  // the next number, known after the first look at the folder
    bool failing_ = false;
    std::vector<std::string> lines_, written_;
    std::thread writer_;
};
