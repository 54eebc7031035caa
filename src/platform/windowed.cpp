#include "platform/windowed.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <memory>

#include "core/null_audio.h"
#include "core/runtime.h"
#include "platform/openal_audio.h"
#include "platform/sdl_renderer.h"
#include "platform/sdl_window.h"

int RunWindowed(const Options& o) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr,
                     "tiltfeather: no display could be opened (%s).\n"
                     "The game needs a graphical desktop; --headless runs it without one.\n",
                     SDL_GetError());
        return 1;
    }
    // SDL falls back to a driver that shows nothing when no desktop is there;
    // unless asked for on purpose, that is no display.
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string d = driver ? driver : "";
    if ((d == "offscreen" || d == "dummy" || d == "evdev") && !SDL_getenv("SDL_VIDEODRIVER")) {
        std::fprintf(stderr,
                     "tiltfeather: no display could be opened (no desktop session found).\n"
                     "The game needs a graphical desktop; --headless runs it without one.\n");
        SDL_Quit();
        return 1;
    }
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "tiltfeather: cannot start the font renderer: %s\n", TTF_GetError());
        return 1;
    }
    // Hidden until every asset has been checked: a broken one stops the game
    // with a message before any window shows.
    SDL_Window* win = SDL_CreateWindow("Tiltfeather", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1366, 768,
                                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!win) {
        std::fprintf(stderr, "tiltfeather: cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Renderer* sdl = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!sdl) sdl = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl) {
        std::fprintf(stderr, "tiltfeather: cannot draw into the window: %s\n", SDL_GetError());
        return 1;
    }
    SdlWindow window(win);
    int dw = 1366, dh = 768;
    window.DisplaySize(dw, dh);
    double raster = std::clamp(dh / 768.0, 1.0, 2.0);
    SdlRenderer gfx(sdl, raster);

    Runtime rt;
    rt.echoLog = true;
    std::string dataDir = o.dataDir;
    if (dataDir.empty()) {
        char* pref = SDL_GetPrefPath("Tiltfeather", "Tiltfeather");
        dataDir = pref ? pref : ".";
        SDL_free(pref);
    }
    DirFileStore files(dataDir);
    rt.gfx = &gfx;
    rt.window = &window;
    rt.files = &files;

    std::string error;
    if (!PrepareRun(rt, o, error) || !gfx.OpenFonts(error) || !gfx.Preload(error)) {
        std::fprintf(stderr, "tiltfeather: %s\n", error.c_str());
        return 1;
    }
    std::unique_ptr<Audio> audio;
    auto al = std::make_unique<OpenAlAudio>();
    if (al->Ok() && al->LoadSounds(error)) {
        audio = std::move(al);
    } else {
        if (!error.empty()) {
            std::fprintf(stderr, "tiltfeather: %s\n", error.c_str());
            return 1;
        }
        std::fprintf(stderr, "tiltfeather: %s; the game runs silently.\n", al->Error().c_str());
        audio = std::make_unique<NullAudio>();
    }
    rt.audio = audio.get();
    SDL_ShowWindow(win);

    rt.world.EnterRoom(o.room);
    const double freq = double(SDL_GetPerformanceFrequency());
    const double step = freq / 60.0;
    double next = double(SDL_GetPerformanceCounter());
    double workSum = 0;
    int frames = 0;
    double secondStart = next;
    while (!rt.quit) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            switch (ev.type) {
                case SDL_QUIT: rt.quit = true; break;
                case SDL_KEYDOWN:
                    if (!ev.key.repeat) rt.input.KeyDown(VirtualKeyOf(ev.key.keysym.sym));
                    break;
                case SDL_KEYUP: rt.input.KeyUp(VirtualKeyOf(ev.key.keysym.sym)); break;
                case SDL_MOUSEMOTION: {
                    int w, h;
                    SDL_GetWindowSize(win, &w, &h);
                    rt.input.MoveTo(double(ev.motion.x) / std::max(1, w), double(ev.motion.y) / std::max(1, h));
                    break;
                }
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP: {
                    int b = ev.button.button == SDL_BUTTON_LEFT ? 0 : ev.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
                    if (ev.type == SDL_MOUSEBUTTONDOWN) rt.input.MouseDown(b);
                    else rt.input.MouseUp(b);
                    break;
                }
                default: break;
            }
        }
        // Fixed 60 updates per second, whatever the monitor's refresh rate.
        double now = double(SDL_GetPerformanceCounter());
        if (now < next) {
            double ms = (next - now) * 1000.0 / freq;
            if (ms > 2) SDL_Delay(Uint32(ms - 1));
            continue;
        }
        next += step;
        if (now - next > step * 10) next = now + step;  // after a stall, do not race to catch up
        double t0 = double(SDL_GetPerformanceCounter());
        rt.input.BeginFrame(rt.world.screenW, rt.world.screenH);
        gfx.BeginFrame();
        gfx.Clear(Color{53, 41, 90});
        rt.world.Step();
        gfx.EndFrame();
        SDL_RenderPresent(sdl);
        audio->Tick();
        audio->TakeStarted();
        rt.log.clear();
        double t1 = double(SDL_GetPerformanceCounter());
        workSum += (t1 - t0) / freq;
        ++frames;
        if (t1 - secondStart >= freq) {
            rt.fpsReal = frames * freq / (t1 - secondStart);
            rt.fpsUncapped = workSum > 0 ? frames / workSum : 0;
            frames = 0;
            workSum = 0;
            secondStart = t1;
        }
    }
    audio.reset();
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(win);
    TTF_Quit();
    SDL_Quit();
    return 0;
}
