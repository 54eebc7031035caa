// The simulation's rate in the headless harness (updates with the null
// renderer) and the heap allocations of its steady frames.
#include "sections.h"

#include <cstdio>
#include <string>

#include "alloc_count.h"
#include "report.h"
#include "scenes.h"

namespace {
constexpr long kMinute = 3600;            // frames
constexpr int kRuns = 7;                  // the median of these many runs is reported
constexpr double kPeakGoal = 300000;      // updates/s at peak load
constexpr long kWarmFrames = 600;         // before allocations are counted
constexpr long kCountedFrames = 1800;
constexpr int kCoopKnights = 4;           // the most player knights of a match

// Updates per second of processor time, the median of several runs.
double Rate(const std::function<void(Scene&)>& setUp, const std::function<bool(Scene&)>& frame, int knights = 1) {
    std::vector<double> rates;
    for (int r = 0; r < kRuns; ++r) {
        Scene s(1, knights);
        setUp(s);
        long frames = 0;
        double sec = CpuSeconds([&] {
            while (frames < kMinute && frame(s)) ++frames;
        });
        rates.push_back(frames / sec);
    }
    return Median(rates);
}
}  // namespace

// Heap allocations over steady frames: the number of frames that allocate
// and the allocations per frame on average. A frame that writes the save
// file (the knight lost a life) is an event, not steady play: it is left out
// and counted apart.
AllocStats CountAllocations(Scene& s, long frames, const std::function<void()>& frame) {
    AllocStats st;
    long counted = 0;
    for (long f = 0; f < frames; ++f) {
        uint64_t before = AllocationCount();
        frame();
        uint64_t n = AllocationCount() - before;
        bool saved = false;
        for (auto& line : s.report.log) saved = saved || line == "saving...";
        if (saved) {
            ++st.saveFrames;
            continue;
        }
        ++counted;
        st.total += n;
        if (n) ++st.framesAllocating;
    }
    st.perFrame = counted ? double(st.total) / double(counted) : 0;
    return st;
}

void PeakOnce(long frames, bool keepFighting, int knights) {
    Scene s(1, knights);
    s.keepFighting = keepFighting;
    SetUpFinalFight(s);
    double sec = CpuSeconds([&] {
        for (long f = 0; f < frames; ++f) s.FlyFrame();
    });
    Figure("peak load, one run", double(frames) / sec, "updates/s");
}

void SimulationBench() {
    Section("Headless simulation (updates + draws into the null renderer, per second of processor time)");
    auto fly = [](Scene& s) { s.FlyFrame(); return true; };
    Figure("a minute of flight", Rate([](Scene&) {}, fly), "updates/s");
    Figure("peak load: final fight, champion + 3 ghosts + confetti", Rate(SetUpFinalFight, fly), "updates/s",
           Goal::AtLeast, kPeakGoal);
    Figure("a whole tournament by rule", Rate([](Scene&) {}, TournamentFrame), "updates/s");
    Figure("peak load with four player knights", Rate(SetUpFinalFight, fly, kCoopKnights), "updates/s", Goal::AtLeast,
           kPeakGoal);

    Section("Heap allocations per steady frame of the final fight, headless (operator new, every thread)");
    for (int knights : {1, kCoopKnights}) {
        Scene s(1, knights);
        s.keepFighting = true;
        SetUpFinalFight(s);
        for (long f = 0; f < kWarmFrames; ++f) s.FlyFrame();
        AllocStats st = CountAllocations(s, kCountedFrames, [&] { s.FlyFrame(); });
        const std::string who = knights == 1 ? "final fight" : "final fight, four knights";
        Figure(who + ": allocations per frame (" + std::to_string(st.saveFrames) + " frames saving left out)",
               st.perFrame, "");
        Figure(who + ": frames that allocate, of " + std::to_string(kCountedFrames), double(st.framesAllocating),
               "frames", Goal::AtMost, 0);
    }
}
