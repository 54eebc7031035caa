// What rollback costs at peak load: a frame saved into the ring, a frame put
// back, and a rollback of the whole window (put back, then eight frames run
// again unseen), with the heap allocations of each once the ring is warm.
#include "sections.h"

#include <algorithm>
#include <string>
#include <vector>

#include "alloc_count.h"
#include "core/snapshot.h"
#include "report.h"
#include "scenes.h"

namespace {
constexpr int kKnights = 4;              // the most player knights of a match: the heaviest frames
constexpr long kWarmFrames = 1800;       // of the fight, and of saves into every slot, before timing
constexpr int kWarmReps = 100;          // rollbacks before timing, to warm the restore's lists
constexpr int kReps = 300;               // timed saves, restores and rollbacks; the median is reported
constexpr int kWindow = 8;               // frames a rollback runs again
constexpr double kSaveGoal = 50;         // microseconds
constexpr double kRestoreGoal = 50;      // microseconds
constexpr double kRollbackGoal = 2000;   // microseconds
constexpr double kMicro = 1e6;
}  // namespace

void RollbackBench() {
    Section("Rollback at peak load: final fight, champion + 3 ghosts + confetti, four knights (processor time)");
    Scene s(1, kKnights);
    s.keepFighting = true;
    SetUpFinalFight(s);
    SnapshotRing ring;
    for (long f = 0; f < kWarmFrames; ++f) {
        ring.Save(s.rt);
        s.FlyFrame();
    }
    std::vector<double> saves, restores, rollbacks;
    for (auto* v : {&saves, &restores, &rollbacks}) v->reserve(kReps);
    uint64_t allocs = 0, saveAllocs = 0;
    int objects = 0;
    for (int r = -kWarmReps; r < kReps; ++r) {
        if (r == 0) allocs = saveAllocs = 0;  // the rollbacks before warm the ring's lists
        objects = std::max(objects, s.rt.world.ObjectCount());
        // The warming rollbacks are timed but not kept.
        auto keep = [r](std::vector<double>& v, double us) {
            if (r >= 0) v.push_back(us);
        };
        keep(saves, CpuSeconds([&] {
            const uint64_t at = AllocationCount();
            ring.Save(s.rt);
            saveAllocs += AllocationCount() - at;
        }) * kMicro);
        const uint64_t saved = s.rt.world.FrameNumber();
        for (int k = 0; k < kWindow; ++k) s.FlyFrame();
        keep(restores, CpuSeconds([&] {
            const uint64_t at = AllocationCount();
            ring.Restore(s.rt, saved);
            allocs += AllocationCount() - at;
        }) * kMicro);
        // The window again, as a late input makes it run: put back, then
        // every frame saved and run unseen.
        for (int k = 0; k < kWindow; ++k) s.FlyFrame();
        keep(rollbacks, CpuSeconds([&] {
            ring.Restore(s.rt, saved);
            s.rt.resimulating = true;
            for (int k = 0; k < kWindow; ++k) {
                ring.Save(s.rt);
                s.FlyFrame();
            }
            s.rt.resimulating = false;
        }) * kMicro);
    }
    Figure("objects in the world (at most)", objects, "");
    Figure("save of a frame into the ring", Median(saves), "us", Goal::AtMost, kSaveGoal);
    Figure("restore of a frame from the ring", Median(restores), "us", Goal::AtMost, kRestoreGoal);
    Figure("rollback of " + std::to_string(kWindow) + " frames (restore, then save and run each again)",
           Median(rollbacks), "us", Goal::AtMost, kRollbackGoal);
    Figure("heap allocations of " + std::to_string(kReps) + " saves, ring warm", double(saveAllocs), "", Goal::AtMost, 0);
    Figure("heap allocations of " + std::to_string(kReps) + " restores, ring warm", double(allocs), "", Goal::AtMost, 0);
}
