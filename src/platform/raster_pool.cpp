/*
 * Each job goes from Queued to Running to Done to Taken, and one mutex guards the states, the
 * queue and the byte count. A worker in Work, or a caller in Wait or Take that gets there first,
 * hands a queued job to RunJob, which gives up the lock while the frame is made. One condition
 * variable serves both sides: a finished job wakes its waiters, and a taken one may let held-back
 * workers go on.
 */
#include "platform/raster_pool.h"

#include "platform/raster_cache.h"

#include <algorithm>
#include <cstdlib>

namespace {
size_t Bytes(const Raster& r) { return r.surface ? size_t(r.surface->pitch) * size_t(r.surface->h) : 0; }
}  // namespace

int RasterPool::DefaultThreads() {
    if (const char* env = std::getenv("TF_RASTER_THREADS")) {
        int n = std::atoi(env);
        if (n >= 1) return std::min(n, 64);
    }
    int hw = int(std::thread::hardware_concurrency());
    // hardware_concurrency may return 0 when it cannot tell; the clamp then turns -1 into 1. With
    // 4 threads the pool gets 3, with 16 it gets 8.
    return std::clamp(hw - 1, 1, 8);
}

RasterPool::RasterPool(int threads) {
    for (int i = 0; i < std::max(1, threads); ++i) workers_.emplace_back([this] { Work(); });
}

RasterPool::~RasterPool() {
    {
        std::lock_guard<std::mutex> lock(m_);
        stop_ = true;
    }
    cv_.notify_all();
    // Joined before the surfaces are freed, since a worker still in RunJob has a result to store.
    for (auto& t : workers_) t.join();
    for (auto& j : jobs_)
        if (j.result.surface) SDL_FreeSurface(j.result.surface);
}

int RasterPool::Add(const SpriteInfo& s, int frame, double scale, bool trim, bool kept, bool waited) {
    int id;
    {
        std::lock_guard<std::mutex> lock(m_);
        id = int(jobs_.size());
        jobs_.push_back(Job{&s, frame, scale, trim, kept, waited, false, State::Queued, {}, {}});
        queue_.push_back(id);
    }
    cv_.notify_one();
    return id;
}

void RasterPool::RunJob(std::unique_lock<std::mutex>& lock, int id) {
    jobs_[size_t(id)].state = State::Running;
    // Rasterised without the lock; the job is found again by its index
    // afterwards, since a job added meanwhile may move the list.
    Job work = jobs_[size_t(id)];
    lock.unlock();
    work.result = RasterCache::Frame(*work.info, work.frame, work.scale, work.trim, work.error);
    const bool ok = work.result.surface != nullptr;
    if (ok && !work.kept) {
        SDL_FreeSurface(work.result.surface);
        work.result = {};
    }
    lock.lock();
    Job& done = jobs_[size_t(id)];
    done.ok = ok;
    done.result = work.result;
    if (!work.waited) held_ += Bytes(work.result);
    done.error = std::move(work.error);
    done.state = State::Done;
    cv_.notify_all();
}

void RasterPool::Work() {
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
        // The limit is looked at only before a job starts, so frames already running can take
        // held_ past it.
        cv_.wait(lock, [this] { return stop_ || (!queue_.empty() && held_ <= kHeldBytes); });
        if (stop_) return;
        int id = queue_.front();
        queue_.pop_front();
        // A job that Wait or Take ran itself leaves its number in the queue, so it is passed over
        // here by its state.
        if (jobs_[size_t(id)].state == State::Queued) RunJob(lock, id);
    }
}

bool RasterPool::Done(int job) {
    std::lock_guard<std::mutex> lock(m_);
    State s = jobs_[size_t(job)].state;
    return s == State::Done || s == State::Taken;
}

bool RasterPool::Wait(int job, std::string& error) {
    std::unique_lock<std::mutex> lock(m_);
    // A job no worker has reached yet is done here rather than waited for.
    if (jobs_[size_t(job)].state == State::Queued) RunJob(lock, job);
    cv_.wait(lock, [&] { return jobs_[size_t(job)].state != State::Running; });
    const Job& done = jobs_[size_t(job)];
    if (done.state == State::Done && !done.ok) {
        error = done.error;
        return false;
    }
    return true;
}

Raster RasterPool::Take(int job, std::string& error) {
    std::unique_lock<std::mutex> lock(m_);
    if (jobs_[size_t(job)].state == State::Queued) RunJob(lock, job);
    cv_.wait(lock, [&] { return jobs_[size_t(job)].state != State::Running; });
    Job& done = jobs_[size_t(job)];
    if (done.state == State::Taken) return {};
    done.state = State::Taken;
    error = done.error;
    Raster r = done.result;
    // The caller owns the surface from here; emptying the job keeps the destructor from freeing it
    // a second time.
    done.result = {};
    if (!done.waited) held_ -= std::min(held_, Bytes(r));
    cv_.notify_all();
    return r;
}
