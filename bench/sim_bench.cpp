// The simulation's rate in the headless harness (updates with the null
// renderer) and the heap allocations of its steady frames.
#include "sections.h"

#include <cstdio>
#include <string>
#include <vector>

#include "alloc_count.h"
#include "report.h"
#include "scenes.h"

namespace {
constexpr long kMinute = 3600;            // frames
constexpr int kRuns = 7;                  // the median of these many runs is reported
constexpr double kPeakGoal = 300000;      // updates/s at peak load
// The depth order's cost per object may grow this much from 100 objects to
// 3,000 (a cost per change that grows with the list would be 30 times).
constexpr double kDepthScaleGoal = 2.0;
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
// An object that only stands in the depth order (drawn, doing nothing).
struct Layered : Object {
    static constexpr Cls kClass = Cls::oTrail;
    void Draw() override {}
};

// Processor time of the world's frame per object with `n` objects standing
// in depth, a twentieth of them made, removed or moved in depth each frame
// (the way effects, eggs and knights come and go).
double DepthOrderCostPerObject(int n) {
    std::vector<double> costs;
    for (int r = 0; r < kRuns; ++r) {
        HeadlessGame h;
        std::vector<Layered*> layer;
        uint64_t seed = 12345;
        auto next = [&] {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            return unsigned(seed >> 33);
        };
        for (int i = 0; i < n; ++i) layer.push_back(h.rt.world.Create<Layered>(0, 0, double(next() % 1000)));
        constexpr int kFrames = 300;
        double sec = CpuSeconds([&] {
            for (int f = 0; f < kFrames; ++f) {
                for (int k = 0; k < n / 20; ++k) {
                    size_t i = next() % layer.size();
                    switch (next() % 3) {
                        case 0: layer[i]->depth = double(next() % 1000); break;
                        case 1:
                            h.rt.world.Destroy(layer[i]);
                            layer[i] = h.rt.world.Create<Layered>(0, 0, double(next() % 1000));
                            break;
                        default: layer[i]->visible = !layer[i]->visible;
                    }
                }
                RunFrame(h.rt);
            }
        });
        costs.push_back(sec / kFrames / n * 1e9);
    }
    return Median(costs);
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
    // The goal is held by the real peak: the fight going on with the knight's
    // lives topped up (without, the knight falls and the scene grows lighter).
    auto fight = [](Scene& s) {
        s.keepFighting = true;
        SetUpFinalFight(s);
    };
    Figure("peak load: final fight, champion + 3 ghosts + confetti, kept fighting", Rate(fight, fly), "updates/s",
           Goal::AtLeast, kPeakGoal);
    Figure("the same, the knight's lives not topped up (as before)", Rate(SetUpFinalFight, fly), "updates/s");
    Figure("a whole tournament by rule", Rate([](Scene&) {}, TournamentFrame), "updates/s");
    Figure("peak load with four player knights", Rate(SetUpFinalFight, fly, kCoopKnights), "updates/s", Goal::AtLeast,
           kPeakGoal);
    const double few = DepthOrderCostPerObject(100), many = DepthOrderCostPerObject(3000);
    Figure("depth order: frame cost per object, 100 objects, 5 % changing", few, "ns");
    Figure("depth order: the same, 3,000 objects", many, "ns");
    Figure("depth order: cost per object at 3,000 / at 100", many / few, "", Goal::AtMost, kDepthScaleGoal);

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
