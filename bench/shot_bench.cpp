// Screenshots of the headless harness in steady state: a frame drawn by the
// software renderer and saved, with SDL_image's PNG writer at its default
// level (as before) and with ours, written at once and handed to the writer
// thread (the way the harness saves them).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/png_writer.h"
#include "platform/sdl_renderer.h"
#include "report.h"
#include "scenes.h"
#include "sections.h"

namespace {
constexpr int kW = 1366, kH = 768;
constexpr int kWarm = 30;   // frames drawn before timing (every image rasterised)
constexpr int kShots = 15;  // screenshots per way of saving
constexpr double kGoal = 30;  // ms per screenshot
}  // namespace

void ScreenshotBench() {
    if (!TTF_WasInit()) TTF_Init();
    Section("Screenshots of the final fight, 1366 x 768, software renderer (per screenshot: draw + save)");
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surf);
    std::string dir = (std::filesystem::temp_directory_path() / "tf_bench_shots").string();
    std::filesystem::create_directories(dir);
    {
        SdlRenderer gfx(sdl, 1.0);
        std::string err;
        gfx.OpenFonts(err);
        Scene s;
        s.rt.gfx = &gfx;
        SetUpFinalFight(s);
        for (int i = 0; i < kWarm; ++i) s.FlyFrame();
        std::vector<double> drawOnly, old, sync, async;
        for (int i = 0; i < kShots; ++i) drawOnly.push_back(WallSeconds([&] { s.FlyFrame(); }));
        for (int i = 0; i < kShots; ++i)
            old.push_back(WallSeconds([&] {
                s.FlyFrame();
                SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
                SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch);
                IMG_SavePNG(shot, (dir + "/old.png").c_str());
                SDL_FreeSurface(shot);
            }));
        for (int i = 0; i < kShots; ++i)
            sync.push_back(WallSeconds([&] {
                s.FlyFrame();
                gfx.SavePng(dir + "/new.png");
            }));
        PngWriter writer;
        gfx.SetPngWriter(&writer);
        double total = WallSeconds([&] {
            for (int i = 0; i < kShots; ++i)
                async.push_back(WallSeconds([&] {
                    s.FlyFrame();
                    gfx.SavePng(dir + "/shot" + std::to_string(i) + ".png");
                }));
            writer.Finish();
        });
        gfx.SetPngWriter(nullptr);
        auto ms = [](const std::vector<double>& v) { return Median(v) * 1e3; };
        Figure("drawing the frame alone", ms(drawOnly), "ms");
        Figure("SDL_image's PNG writer, default level (before)", ms(old), "ms");
        // The game hands its pictures to the writer thread, so the goal is the
        // frame loop's share; writing at once is shown for comparison only.
        Figure("libpng at a fast level, written at once", ms(sync), "ms");
        Figure("handed to the writer thread: the frame loop's share", ms(async), "ms", Goal::AtMost, kGoal);
        Figure("handed to the writer thread: the whole run per screenshot", total / kShots * 1e3, "ms");
        auto size = [&](const std::string& f) { return double(std::filesystem::file_size(dir + "/" + f)) / 1024; };
        Figure("file size, SDL_image's writer", size("old.png"), "KiB");
        Figure("file size, ours", size("new.png"), "KiB");
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surf);
}
