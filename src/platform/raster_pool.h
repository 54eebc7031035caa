#pragma once
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/raster.h"

// Rasterises image frames on worker threads, in the order they were added.
// The results are taken on the render thread, which makes the textures
// (textures belong to the renderer's thread). Asking for a frame no worker
// has started yet rasterises it on the asking thread at once.
class RasterPool {
public:
    explicit RasterPool(int threads);
    ~RasterPool();  // waits for the frames being rasterised, drops the rest
    RasterPool(const RasterPool&) = delete;
    RasterPool& operator=(const RasterPool&) = delete;

    // Queues a frame; the number returned names it.
    int Add(const SpriteInfo& s, int frame, double scale, bool trim);
    bool Done(int job);
    // Waits for the frame to be rasterised (rasterising it here if no worker
    // has started it), leaving it to be taken. False with the job's error.
    bool Wait(int job, std::string& error);
    // The frame's raster, waiting for it if need be. Each job is taken once.
    Raster Take(int job, std::string& error);
    int Threads() const { return int(workers_.size()); }

    // The worker count: TF_RASTER_THREADS when set (1 or more), else one
    // fewer than the processor's threads, at most 8.
    static int DefaultThreads();

private:
    enum class State { Queued, Running, Done, Taken };
    struct Job {
        const SpriteInfo* info;
        int frame;
        double scale;
        bool trim;
        State state = State::Queued;
        Raster result;
        std::string error;
    };
    void Work();
    // Runs a queued job on this thread (the lock held on entry and on return).
    void RunJob(std::unique_lock<std::mutex>& lock, int id);

    std::mutex m_;
    std::condition_variable cv_;
    std::vector<Job> jobs_;
    std::deque<int> queue_;
    bool stop_ = false;
    std::vector<std::thread> workers_;
};
