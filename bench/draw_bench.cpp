// Drawing: the frame cost of the final fight on the GL renderer in a
// 1366 x 768 window, drawing everything (as before) and drawing only what
// shows, side by side on the same game; the processor time per frame at the
// 60 Hz cap; heap allocations of steady frames drawn for real.
#include <SDL.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <thread>

#include "alloc_count.h"
#include "core/sprites.h"
#include "display.h"
#include "platform/sdl_renderer.h"
#include "platform/sdl_window.h"
#include "report.h"
#include "scenes.h"
#include "sections.h"

namespace {
constexpr int kW = 1366, kH = 768;
constexpr int kWarm = 120;        // frames before measuring
constexpr int kBlock = 60;        // frames per timed block
constexpr int kBlocks = 9;        // blocks per renderer; the median block counts
constexpr int kCappedFrames = 180;
constexpr double kCostGoal = 0.5;  // frame cost drawing less / drawing all
constexpr long kAllocFrames = 900;

double ProcessCpu() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// A game drawn into a window through one SdlRenderer.
struct Drawn {
    Scene scene;
    std::unique_ptr<SdlRenderer> gfx;
    SDL_Renderer* sdl;
    Drawn(SDL_Renderer* r, bool drawLess, int knights = 1) : scene(1, knights), sdl(r) {
        gfx = std::make_unique<SdlRenderer>(r, 1.0, drawLess);
        std::string err;
        gfx->OpenFonts(err);
        gfx->StartLoading(std::vector<int>{});
        if (!gfx->Preload(err)) std::fprintf(stderr, "%s\n", err.c_str());
        scene.rt.gfx = gfx.get();
        scene.keepFighting = true;
        SetUpFinalFight(scene);
    }
    void Frame() {
        scene.FlyFrame();
        SDL_RenderPresent(sdl);
    }
    // One frame saved as it shows in the window, before it is presented.
    void Shot(const std::string& path) {
        scene.FlyFrame();
        if (!gfx->SavePng(path)) std::fprintf(stderr, "cannot save %s: %s\n", path.c_str(), SDL_GetError());
        SDL_RenderPresent(sdl);
    }
};

// TF_BENCH_SHOTS=DIR saves a frame of each way of drawing, taken at the same
// moment of the same game, to look at side by side.
void SaveShots(Drawn& all, Drawn& less) {
    const char* dir = std::getenv("TF_BENCH_SHOTS");
    if (!dir || !*dir) return;
    all.Shot(std::string(dir) + "/gl-everything.png");
    less.Shot(std::string(dir) + "/gl-what-shows.png");
    std::printf("  (frames saved in %s)\n", dir);
}

// One block of frames: its wall time and processor time per frame.
void TimedBlock(Drawn& d, std::vector<double>& wall, std::vector<double>& cpu) {
    double c0 = ProcessCpu();
    wall.push_back(WallSeconds([&] { for (int i = 0; i < kBlock; ++i) d.Frame(); }) / kBlock);
    cpu.push_back((ProcessCpu() - c0) / kBlock);
}

void GlFrameCost(SDL_Renderer* sdl) {
    Drawn all(sdl, false), less(sdl, true);
    for (int i = 0; i < kWarm; ++i) {
        all.Frame();
        less.Frame();
    }
    SaveShots(all, less);
    // Blocks in turn, so that both meet the same load of the machine.
    std::vector<double> tAll, tLess, cAll, cLess;
    for (int b = 0; b < kBlocks; ++b) {
        TimedBlock(all, tAll, cAll);
        TimedBlock(less, tLess, cLess);
    }
    double a = Median(tAll), l = Median(tLess);
    Figure("final fight, drawing everything: uncapped", 1 / a, "frames/s");
    Figure("final fight, drawing what shows: uncapped", 1 / l, "frames/s");
    Figure("processor time per uncapped frame, drawing everything", Median(cAll) * 1e3, "ms");
    Figure("processor time per uncapped frame, drawing what shows", Median(cLess) * 1e3, "ms");
    Figure("frame time, drawing what shows / drawing everything", l / a, "");
    Figure("frame cost (processor time), what shows / everything", Median(cLess) / Median(cAll), "", Goal::AtMost,
           kCostGoal);

    // Processor time of the whole process (the GL driver's threads too) at 60 frames a second.
    auto capped = [&](Drawn& d) {
        double c0 = ProcessCpu();
        auto next = std::chrono::steady_clock::now();
        for (int i = 0; i < kCappedFrames; ++i) {
            d.Frame();
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
        return (ProcessCpu() - c0) / kCappedFrames;
    };
    double capAll = capped(all), capLess = capped(less);
    Figure("processor time per frame at 60 Hz, drawing everything", capAll * 1e3, "ms");
    Figure("processor time per frame at 60 Hz, drawing what shows", capLess * 1e3, "ms");

    for (int i = 0; i < kWarm; ++i) less.Frame();
    AllocStats st = CountAllocations(less.scene, kAllocFrames, [&] { less.Frame(); });
    Figure("windowed (GL): allocations per frame", st.perFrame, "");
    Figure("windowed (GL): frames that allocate, of " + std::to_string(kAllocFrames), double(st.framesAllocating),
           "frames", Goal::AtMost, 0);
}

// The same fight with four player knights beside one knight's, drawing what
// shows, blocks in turn.
void CoopFrameCost(SDL_Renderer* sdl) {
    Drawn one(sdl, true), four(sdl, true, 4);
    for (int i = 0; i < kWarm; ++i) {
        one.Frame();
        four.Frame();
    }
    std::vector<double> t1, t4, c1, c4;
    for (int b = 0; b < kBlocks; ++b) {
        TimedBlock(one, t1, c1);
        TimedBlock(four, t4, c4);
    }
    Figure("processor time per uncapped frame, one knight", Median(c1) * 1e3, "ms");
    Figure("processor time per uncapped frame, four knights", Median(c4) * 1e3, "ms");
    Figure("frame cost (processor time), four knights / one", Median(c4) / Median(c1), "");
}

void SoftwareAllocations() {
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surf);
    {
        Drawn d(sdl, true);
        for (int i = 0; i < kWarm; ++i) d.scene.FlyFrame();
        AllocStats st = CountAllocations(d.scene, 300, [&] { d.scene.FlyFrame(); });
        Figure("software renderer: allocations per frame", st.perFrame, "");
        Figure("software renderer: frames that allocate, of 300", double(st.framesAllocating), "frames", Goal::AtMost,
               0);
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surf);
}
}  // namespace

void DrawingBench() {
    if (!TTF_WasInit()) TTF_Init();
    Section("Drawing the final fight, heap allocations of drawn frames");
    SoftwareAllocations();
    std::string why;
    BenchDisplay* display = SharedDisplay(why);
    if (!display) {
        Skipped("GL renderer in a window", why);
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Skipped("GL renderer in a window", SDL_GetError());
        return;
    }
    AskForFlatGlWindow();  // as the game's window
    SDL_Window* win = SDL_CreateWindow("Tiltfeather bench", 0, 0, kW, kH, 0);
    SDL_Renderer* sdl = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE) : nullptr;
    SDL_RendererInfo info{};
    if (!sdl || SDL_GetRendererInfo(sdl, &info) != 0) {
        Skipped("GL renderer in a window", SDL_GetError());
    } else {
        std::printf("  (renderer %s on display %s%s)\n", info.name, display->Name().c_str(),
                    display->Virtual() ? ", Xvfb: Mesa's software GL" : "");
        GlFrameCost(sdl);
        CoopFrameCost(sdl);
    }
    if (sdl) SDL_DestroyRenderer(sdl);
    if (win) SDL_DestroyWindow(win);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
