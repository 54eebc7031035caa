#pragma once
#include <cstdint>
#include <functional>

struct Scene;

struct AllocStats {
    uint64_t total = 0;
    long framesAllocating = 0;
    long saveFrames = 0;
    double perFrame = 0;
};
AllocStats CountAllocations(Scene& s, long frames, const std::function<void()>& frame);

void SimulationBench();
void PeakOnce(long frames, bool keepFighting, int knights = 1);  // the peak load alone, once: for a profiler
void DrawingBench();     // software and GL drawing: frame cost, allocations
void ScreenshotBench();
void StartBench();
void MemoryBench();  // the windowed game's resident set and art texture bytes
void RollbackBench();  // save, restore and an eight-frame rollback at peak load
void OnlineBench();    // an online frame at peak load whose every frame corrects the last eight
