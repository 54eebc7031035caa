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

    // Queues a frame; the number returned names it. A frame not `kept` is
    // rasterised (and so checked, and stored in the frame cache) but its
    // pixels are let go at once: taken, it has none, and is read back from
    // the cache when it is needed.
    // `waited`: a frame whose texture is made later (the start waits for
    // it first, or another room shows it); its pixels never hold the
    // workers back (see kHeldBytes).
    int Add(const SpriteInfo& s, int frame, double scale, bool trim, bool kept = true, bool waited = false);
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
        bool kept;
        bool waited;
        bool ok = false;  // it was rasterised
        State state = State::Queued;
        Raster result;
        std::string error;
    };
    void Work();
    // Runs a queued job on this thread (the lock held on entry and on return).
    void RunJob(std::unique_lock<std::mutex>& lock, int id);

    // The pixels of frames done and not yet taken: the workers wait while
    // these come to more than kHeldBytes, so that frames rasterised faster
    // than they are made into textures (read from the frame cache) never
    // pile up in memory.
    static constexpr size_t kHeldBytes = 24u << 20;
    size_t held_ = 0;

    std::mutex m_;
    std::condition_variable cv_;
    std::vector<Job> jobs_;
    std::deque<int> queue_;
    bool stop_ = false;
    std::vector<std::thread> workers_;
};
