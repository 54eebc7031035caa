#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "core/platform_if.h"

struct Runtime;

// A file store that writes behind the game: a frame's writes are taken at
// once and kept in memory, which reads see, and at the frame's end the last
// content of each file goes to a thread of its own, which hands it to the
// store beneath (with all of that store's care: temporary file, flush,
// rename, folder flush) in the order the frame first wrote the files. No
// frame waits for the disk. A write that must be done before the game goes
// on (Write) and a removal first wait for the writes before them. The store
// beneath must allow reads while it writes.
class WriteBehindStore final : public FileStore {
public:
    explicit WriteBehindStore(std::unique_ptr<FileStore> inner);
    // Waits for the writes still pending (see Finish), without a bound.
    ~WriteBehindStore() override;
    WriteBehindStore(const WriteBehindStore&) = delete;
    WriteBehindStore& operator=(const WriteBehindStore&) = delete;

    using FileStore::Write;
    FileRead Read(const std::string& name) const override;
    bool Write(const std::string& name, const std::string& content, std::string& error) override;
    bool Remove(const std::string& name) override;
    std::vector<std::string> Names(const std::string& prefix) const override;
    // Asked of the store beneath once (before any write; the answer stands),
    // so that it is never asked while the writer writes.
    std::string Claim() override;
    std::string Where(const std::string& name) const override { return inner_->Where(name); }

    bool WriteLater(const std::string& name, const std::string& content) override;
    void EndFrame() override;
    void TakeOutcomes(std::vector<WriteOutcome>& out) override;

    // Hands over this frame's writes and waits at most `bound` for every
    // write to be done. False when some are still pending then: the writer
    // is left to go on while the process ends (an interrupted write leaves
    // the old file whole), and the store must then outlive the process.
    bool Finish(std::chrono::milliseconds bound);
    // Writes taken but not yet done (this frame's and the writer's).
    size_t Pending() const;

private:
    using Batch = std::vector<std::pair<std::string, std::string>>;
    void Work();
    // Hands the frame's writes over and waits for all of them (no bound).
    void Drain();

    std::unique_ptr<FileStore> inner_;
    bool claimed_ = false;
    std::string claim_;
    Batch frame_;  // this frame's writes, one per file, in the order first written
    mutable std::mutex mu_;
    std::condition_variable wake_, done_;
    std::deque<Batch> queue_;  // frames handed over, oldest first
    size_t inFlight_ = 0;      // files of the queue's head being written
    // The newest content handed over of each file with writes still to do,
    // which reads see, and how many of those writes there are.
    struct Newest {
        std::string name, content;
        int writes = 0;
    };
    std::vector<Newest> newest_;
    Newest* NewestOf(const std::string& name);  // the lock held
    std::vector<WriteOutcome> outcomes_;
    std::atomic<bool> haveOutcomes_{false};
    bool stop_ = false;
    std::thread writer_;
};

// How long the end of a run waits for the writes still pending.
constexpr std::chrono::milliseconds kQuitWriteWait{5000};

// The data folder's store for a run that may write: the folder's files
// written behind the game.
std::unique_ptr<FileStore> FolderStore(std::unique_ptr<FileStore> folder);
// The end of a run: waits (at most `bound`) for the writes still pending and
// says how they went; when the wait runs out it says so in one line and
// leaves the store to the process's end.
void FinishWrites(Runtime& rt, std::unique_ptr<FileStore>& files, std::chrono::milliseconds bound = kQuitWriteWait);
