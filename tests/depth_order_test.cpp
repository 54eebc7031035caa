// The world draws its objects deepest first, and among equal depths in the
// order they were made, however they come, go, hide or move in depth.
#include <algorithm>
#include <random>
#include <vector>

#include "sim.h"

namespace {
// A probe notes its id when drawn and can destroy itself in either phase of a frame, so the
// world's list changes while it is being walked.
struct DepthProbe : Object {
    static constexpr Cls kClass = Cls::oTrail;
    std::vector<uint64_t>* drawn = nullptr;
    bool dieInUpdate = false, dieInDraw = false;
    void Update() override {
        if (dieInUpdate) rt->world.Destroy(this);
    }
    void Draw() override {
        // The id is noted before the probe destroys itself, so one dying in Draw still counts as
        // drawn in that frame.
        drawn->push_back(id);
        if (dieInDraw) rt->world.Destroy(this);
    }
};
}  // namespace

TEST(DepthOrder, StaysDeepestFirstThenOldestFirstThroughEveryChange) {
    HeadlessGame h;
    // A fixed seed gives the same run every time, so a failing frame number can be reproduced.
    std::mt19937 rnd(7);
    auto pick = [&](int n) { return int(rnd() % unsigned(n)); };
    std::vector<DepthProbe*> probes;
    std::vector<uint64_t> drawn;
    auto make = [&] {
        // Only eight depths, 0 to 70, so many probes tie and the order by age is really tested.
        auto* p = h.rt.world.Create<DepthProbe>(0, 0, 10.0 * pick(8));
        p->drawn = &drawn;
        probes.push_back(p);
    };
    for (int frame = 0; frame < 600; ++frame) {
        int born = frame % 97 == 0 ? 300 : pick(6);  // now and then a burst
        for (int i = 0; i < born; ++i) make();
        for (DepthProbe* p : probes) {
            int roll = pick(100);
            // The half step puts a probe between two layers: 30.5 is drawn before 30.
            if (roll < 4) p->depth = 10.0 * pick(8) + (pick(2) ? 0.5 : 0);
            else if (roll < 7) p->visible = !p->visible;
            else if (roll < 9) p->dieInUpdate = true;
            else if (roll < 11) p->dieInDraw = true;
        }
        // Happens at frames 150, 301 and 452. At -5 the layer lies below every other depth in use,
        // so it must go from the middle to the very end.
        if (frame % 151 == 150)  // a whole layer moves at once
            for (DepthProbe* p : probes)
                if (p->depth == 30) p->depth = -5;
        std::vector<const DepthProbe*> want;
        for (DepthProbe* p : probes)
            if (!p->dieInUpdate && p->visible) want.push_back(p);
        std::sort(want.begin(), want.end(), [](const DepthProbe* a, const DepthProbe* b) {
            return a->depth > b->depth || (a->depth == b->depth && a->id < b->id);
        });
        // Ids are copied before the frame runs, since probes may be destroyed during it.
        std::vector<uint64_t> wantIds;
        for (const DepthProbe* p : want) wantIds.push_back(p->id);
        drawn.clear();
        RunFrame(h.rt);
        ASSERT_EQ(drawn, wantIds) << "frame " << frame;
        // Dying probes are forgotten before the next frame could touch them. A hidden one marked
        // to die in Draw is never drawn, so it lives on, but nothing shows it again.
        std::erase_if(probes, [](const DepthProbe* p) { return p->dieInUpdate || p->dieInDraw; });
    }
}
