// Prints the headless simulation rate: updates alone and with drawing, for a
// scripted minute of flight, the final fight with the champion and three
// ghosts, and a whole scripted tournament.
#include <chrono>
#include <cstdio>
#include <functional>

#include "app/prepare_run.h"
#include "audio/null_audio.h"
#include "core/frame.h"
#include "core/headless_window.h"
#include "core/memory_store.h"
#include "core/runtime.h"
#include "core/vk.h"
#include "enemy/enemy.h"
#include "fx/effects.h"
#include "match/game.h"
#include "platform/sdl_renderer.h"
#include "player/player.h"

namespace {
struct Bench {
    Runtime rt;
    NullAudio audio;
    NullRenderer gfx;
    HeadlessWindow window;
    MemoryFileStore files;
    Bench() {
        rt.audio = &audio;
        rt.gfx = &gfx;
        rt.window = &window;
        rt.files = &files;
        RunSettings o;
        std::string err;
        if (!PrepareRun(rt, o, err)) std::fprintf(stderr, "%s\n", err.c_str());
        rt.g.choosecharacter = 0;
        rt.world.EnterRoom("Room1");
    }
    void Frame() { RunFrame(rt); }
};

double Seconds(const std::function<void()>& f) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// A minute of flight: flapping and steering left and right.
void Flight(Bench& b, long f) {
    Input& in = b.rt.input;
    if (f % 20 == 0) in.KeyDown(vk::Letter('W'));
    if (f % 20 == 1) in.KeyUp(vk::Letter('W'));
    if (f % 240 == 0) { in.KeyUp(vk::Letter('A')); in.KeyDown(vk::Letter('D')); }
    if (f % 240 == 120) { in.KeyUp(vk::Letter('D')); in.KeyDown(vk::Letter('A')); }
}

void Report(const char* what, long frames, double s) {
    std::printf("%-48s %8ld frames %8.3f s %10.0f frames/s %8.1f us/frame\n", what, frames, s, frames / s,
                s * 1e6 / frames);
}
}  // namespace

int main() {
    const long kMinute = 3600;
    {
        Bench b;
        double s = Seconds([&] { for (long f = 0; f < kMinute; ++f) { Flight(b, f); b.Frame(); } });
        Report("flight, updates + null draws", kMinute, s);
    }
    {
        Bench b;
        SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, 1366, 768, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surf);
        SdlRenderer soft(sdl, 1.0);
        std::string err;
        soft.OpenFonts(err);
        b.rt.gfx = &soft;
        const long n = 300;
        for (int i = 0; i < 5; ++i) b.Frame();  // rasterise the images before timing
        for (int i = 0; i < 35; ++i) ConfettiBurst(b.rt);
        double s = Seconds([&] {
            for (long f = 0; f < n; ++f) {
                Flight(b, f);
                b.Frame();
            }
        });
        Report("flight + 35 confetti bursts, software drawing", n, s);
        b.rt.gfx = &b.gfx;
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surf);
    }
    {
        Bench b;
        b.Frame();
        oGame* g = Game(b.rt);
        g->wave = 18;
        g->teamsbeaten = 9;
        g->knightlives[55] = 2;
        for (int i = 0; i < 4; ++i) {
            auto* e = b.rt.world.Create<oEnemy>(400.0 + 400 * i, 300, 1);
            e->insidebounds = true;
            e->ghost = i > 0;
            e->enemynumber = i == 0 ? 55 : -30;
            e->special = i == 0 ? "boss" : "none";
            e->personality = "elite";
        }
        double s = Seconds([&] { for (long f = 0; f < kMinute; ++f) { Flight(b, f); b.Frame(); } });
        Report("final fight: champion + 3 ghosts", kMinute, s);
    }
    {
        Bench b;
        long frames = 0;
        oGame* g = Game(b.rt);
        double s = Seconds([&] {
            while (!g->win && frames < 400000) {
                b.rt.world.With<oEnemy>([&](oEnemy& e) {
                    if (!e.insidebounds) return;
                    if (!e.ghost) DropEgg(b.rt, e.x, e.y, e.enemynumber, e.Boss());
                    b.rt.world.Destroy(&e);
                });
                oPlayer* p = b.rt.world.First<oPlayer>();
                if (!p) break;
                p->egglives = 5;
                if (oEgg* egg = b.rt.world.First<oEgg>()) {
                    p->x = egg->x;
                    p->y = egg->y;
                }
                b.Frame();
                ++frames;
            }
        });
        Report(g->win ? "whole scripted tournament (won)" : "whole scripted tournament (NOT won)", frames, s);
    }
    return 0;
}
