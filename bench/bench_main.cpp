// The performance goals, measured side by side in one run: start-up, frame
// cost on the GL renderer, heap allocations per frame, the headless
// simulation's rate, screenshots. Every figure with a goal says whether it
// is met; a missed goal makes the exit status non-zero.
//
//   tf_bench [sim|rollback|draw|shot|start|memory]...   (no argument: all of them)
//   tf_bench peak [fight] [coop] [FRAMES] (the peak load alone, once, for a profiler; fight:
//                                        the knight's lives topped up; coop: four knights;
//                                        default 3600 frames)
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "report.h"
#include "sections.h"

int main(int argc, char** argv) {
    auto want = [&](const char* name) {
        if (argc < 2) return true;
        for (int i = 1; i < argc; ++i)
            if (!std::strcmp(argv[i], name)) return true;
        return false;
    };
    if (argc > 1 && !std::strcmp(argv[1], "peak")) {
        long frames = 3600;
        bool fight = false;
        int knights = 1;
        for (int i = 2; i < argc; ++i) {
            if (!std::strcmp(argv[i], "fight")) fight = true;
            else if (!std::strcmp(argv[i], "coop")) knights = 4;
            else if (char* end = nullptr; (frames = std::strtol(argv[i], &end, 10)) <= 0 || *end) {
                std::fprintf(stderr, "tf_bench peak [fight] [coop] [FRAMES]: not a number of frames: %s\n", argv[i]);
                return 2;
            }
        }
        PeakOnce(frames, fight, knights);
        return 0;
    }
    if (want("sim")) SimulationBench();
    if (want("rollback")) {
        RollbackBench();
        OnlineBench();
    }
    if (want("draw")) DrawingBench();
    if (want("shot")) ScreenshotBench();
    if (want("start")) StartBench();
    if (want("memory")) MemoryBench();
    int missed = MissedGoals();
    std::printf("\n%s\n", missed ? "Some goals were missed." : "Every goal is met.");
    return missed ? 1 : 0;
}
