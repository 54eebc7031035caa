#include "platform/raster_pool.h"

#include "platform/raster_cache.h"

#include <algorithm>
#include <cstdlib>

int RasterPool::DefaultThreads() {
    if (const char* env = std::getenv("TF_RASTER_THREADS")) {
        int n = std::atoi(env);
        if (n >= 1) return std::min(n, 64);
    }
    int hw = int(std::thread::hardware_concurrency());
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
    for (auto& t : workers_) t.join();
    for (auto& j : jobs_)
        if (j.result.surface) SDL_FreeSurface(j.result.surface);
}

int RasterPool::Add(const SpriteInfo& s, int frame, double scale, bool trim) {
    int id;
    {
        std::lock_guard<std::mutex> lock(m_);
        id = int(jobs_.size());
        jobs_.push_back(Job{&s, frame, scale, trim, State::Queued, {}, {}});
        queue_.push_back(id);
    }
    cv_.notify_one();
    return id;
}

void RasterPool::Run(Job& j) { j.result = RasterCache::Frame(*j.info, j.frame, j.scale, j.trim, j.error); }

void RasterPool::Work() {
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
        cv_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        int id = queue_.front();
        queue_.pop_front();
        if (jobs_[size_t(id)].state != State::Queued) continue;
        jobs_[size_t(id)].state = State::Running;
        Job work = jobs_[size_t(id)];
        lock.unlock();
        Run(work);
        lock.lock();
        Job& j = jobs_[size_t(id)];
        j.result = work.result;
        j.error = std::move(work.error);
        j.state = State::Done;
        cv_.notify_all();
    }
}

bool RasterPool::Done(int job) {
    std::lock_guard<std::mutex> lock(m_);
    State s = jobs_[size_t(job)].state;
    return s == State::Done || s == State::Taken;
}

bool RasterPool::Wait(int job, std::string& error) {
    std::unique_lock<std::mutex> lock(m_);
    Job& j = jobs_[size_t(job)];
    if (j.state == State::Queued) {
        j.state = State::Running;
        Job work = j;
        lock.unlock();
        Run(work);
        lock.lock();
        Job& done = jobs_[size_t(job)];
        done.result = work.result;
        done.error = std::move(work.error);
        done.state = State::Done;
        cv_.notify_all();
    }
    cv_.wait(lock, [&] { return jobs_[size_t(job)].state != State::Running; });
    const Job& done = jobs_[size_t(job)];
    if (done.state == State::Done && !done.result.surface) {
        error = done.error;
        return false;
    }
    return true;
}

Raster RasterPool::Take(int job, std::string& error) {
    std::unique_lock<std::mutex> lock(m_);
    Job& j = jobs_[size_t(job)];
    if (j.state == State::Queued) {
        j.state = State::Running;
        Job work = j;
        lock.unlock();
        Run(work);
        lock.lock();
        Job& done = jobs_[size_t(job)];
        done.state = State::Taken;
        error = work.error;
        return work.result;
    }
    cv_.wait(lock, [&] { return jobs_[size_t(job)].state != State::Running; });
    Job& done = jobs_[size_t(job)];
    if (done.state == State::Taken) return {};
    done.state = State::Taken;
    error = done.error;
    Raster r = done.result;
    done.result = {};
    return r;
}
