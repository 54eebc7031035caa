/*
 * Puts a memory buffer and one writer thread between the game and a slower file store. WriteLater
 * collects a frame's writes without a lock, EndFrame moves them under the mutex into a queue, and
 * Work passes them to the inner store one by one. Reads look from newest to oldest: this frame's
 * writes, then those handed over, then the inner store. Calls that must follow earlier writes
 * drain the queue first, and results come back through TakeOutcomes.
 */
#include "platform/write_behind.h"

#include <algorithm>
#include <cstdio>

#include "core/runtime.h"
#include "core/write_outcomes.h"

// The thread starts here and uses the mutex, queue and flags at once, so writer_ must stay the
// last member declared.
WriteBehindStore::WriteBehindStore(std::unique_ptr<FileStore> inner)
    : inner_(std::move(inner)), writer_([this] { Work(); }) {}

WriteBehindStore::~WriteBehindStore() {
    EndFrame();
    {
        std::lock_guard<std::mutex> lock(mu_);
        stop_ = true;
    }
    wake_.notify_all();
    writer_.join();
}

WriteBehindStore::Newest* WriteBehindStore::NewestOf(const std::string& name) {
    for (Newest& w : newest_)
        if (w.name == name) return &w;
    return nullptr;
}

FileRead WriteBehindStore::Read(const std::string& name) const {
    for (auto& [n, text] : frame_)
        if (n == name) return FileRead::Found(text);
    {
        std::lock_guard<std::mutex> lock(mu_);
        for (const Newest& w : newest_)
            if (w.name == name) return FileRead::Found(w.content);
    }
    return inner_->Read(name);
}

std::string WriteBehindStore::Claim() {
    if (!claimed_) {
        Drain();
        claim_ = inner_->Claim();
        claimed_ = true;
    }
    return claim_;
}

bool WriteBehindStore::WriteLater(const std::string& name, const std::string& content) {
    for (auto& [n, text] : frame_)
        if (n == name) {
            // Replacing the text in place keeps the file's first position in the frame: writing a,
            // b, a leaves a (new text), then b.
            text = content;
            return true;
        }
    frame_.emplace_back(name, content);
    return true;
}

void WriteBehindStore::EndFrame() {
    if (frame_.empty()) return;
    {
        std::lock_guard<std::mutex> lock(mu_);
        for (auto& w : frame_) {
            Newest* it = NewestOf(w.first);
            if (!it) it = &newest_.emplace_back(Newest{w.first, {}, 0});
            it->content = w.second;
            // Counts queued writes per file: saved in two frames running, a file stands at 2, and
            // its entry outlives the first write, so reads don't fall back to older text.
            it->writes += 1;
        }
        queue_.push_back(std::move(frame_));
        frame_.clear();
    }
    wake_.notify_one();
}

void WriteBehindStore::Work() {
    std::unique_lock<std::mutex> lock(mu_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopped, and nothing is left to write
        Batch batch = std::move(queue_.front());
        queue_.pop_front();
        // Set before the lock is dropped; otherwise Drain could see an empty queue while this
        // batch is still being written.
        inFlight_ = batch.size();
        for (auto& w : batch) {
            lock.unlock();
            WriteOutcome o{w.first, true, {}};
            o.ok = inner_->Write(w.first, w.second, o.error);
            lock.lock();
            outcomes_.push_back(std::move(o));
            haveOutcomes_ = true;
            // Looked up afresh because EndFrame may have grown the vector while the lock was off.
            // A failed write is counted down too, after which reads show what the inner store
            // holds.
            if (Newest* it = NewestOf(w.first); it && --it->writes == 0) newest_.erase(newest_.begin() + (it - newest_.data()));
            inFlight_ -= 1;
        }
        done_.notify_all();
    }
}

void WriteBehindStore::TakeOutcomes(std::vector<WriteOutcome>& out) {
    out.clear();
    // Checked without the mutex, so a frame with no results never waits for the writer.
    if (!haveOutcomes_) return;
    std::lock_guard<std::mutex> lock(mu_);
    out.swap(outcomes_);
    haveOutcomes_ = false;
}

void WriteBehindStore::Drain() {
    EndFrame();
    std::unique_lock<std::mutex> lock(mu_);
    done_.wait(lock, [&] { return queue_.empty() && inFlight_ == 0; });
}

bool WriteBehindStore::Finish(std::chrono::milliseconds bound) {
    EndFrame();
    std::unique_lock<std::mutex> lock(mu_);
    return done_.wait_for(lock, bound, [&] { return queue_.empty() && inFlight_ == 0; });
}

size_t WriteBehindStore::Pending() const {
    std::lock_guard<std::mutex> lock(mu_);
    // With two files left of the current batch, one queued batch of three and nothing in this
    // frame, this gives 5.
    size_t n = frame_.size() + inFlight_;
    for (const Batch& b : queue_) n += b.size();
    return n;
}

bool WriteBehindStore::Write(const std::string& name, const std::string& content, std::string& error) {
    Drain();
    return inner_->Write(name, content, error);
}

bool WriteBehindStore::Remove(const std::string& name) {
    Drain();
    return inner_->Remove(name);
}

std::vector<std::string> WriteBehindStore::Names(const std::string& prefix) const {
    std::vector<std::string> out = inner_->Names(prefix);
    auto add = [&](const std::string& n) {
        if (n.compare(0, prefix.size(), prefix) == 0 && std::find(out.begin(), out.end(), n) == out.end())
            out.push_back(n);
    };
    for (auto& w : frame_) add(w.first);
    std::lock_guard<std::mutex> lock(mu_);
    for (const Newest& w : newest_) add(w.name);
    return out;
}

std::unique_ptr<FileStore> FolderStore(std::unique_ptr<FileStore> folder) {
    return std::make_unique<WriteBehindStore>(std::move(folder));
}

void FinishWrites(Runtime& rt, std::unique_ptr<FileStore>& files, std::chrono::milliseconds bound) {
    auto* behind = dynamic_cast<WriteBehindStore*>(files.get());
    if (behind && !behind->Finish(bound)) {
        size_t n = behind->Pending();
        char line[256];
        std::snprintf(line, sizeof line, "%zu %s to %s %s not done after %lld ms; the game ends without %s", n,
                      n == 1 ? "write" : "writes", files->Where("").c_str(), n == 1 ? "was" : "were",
                      static_cast<long long>(bound.count()), n == 1 ? "it" : "them");
        rt.Tell(line);
        // Reports the writes that did finish. The store is then released, not destroyed, since its
        // destructor would join the writer without a time limit.
        TakeWriteOutcomes(rt);
        (void)files.release();  // its writer may still be in the middle of a write
        return;
    }
    TakeWriteOutcomes(rt);
}
