/*
 * Plays a headless game by script for the benchmarks and turns their timings into single figures.
 * Each step sets keys or moves objects first, then Frame runs the game and advances the counter.
 * That counter sets the phase of the scripted keys and lies outside the runtime, so restoring a
 * snapshot does not rewind it.
 */
#include "scenes.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "core/vk.h"
#include "debug/final_fight.h"
#include "enemy/enemy.h"
#include "match/game.h"
#include "player/player.h"

Scene::Scene(uint64_t seed, int knights) {
    std::string err;
    if (!Prepare(seed, err)) std::fprintf(stderr, "%s\n", err.c_str());
    // Partners take the devices numbered right after Keyboard1: for four knights, offsets 1 to 3.
    for (int k = 2; k <= knights; ++k) rt.players.Join(Device(int(Device::Keyboard1) + k - 1));
    rt.g.choosecharacter = 0;
    rt.world.EnterRoom("Room1");
}

void Scene::FlyFrame() {
    if (keepFighting) rt.world.With<oPlayer>([](oPlayer& p) { p.egglives = 5; });
    Input& in = rt.input;
    const long f = frame;
    for (int i = 0; i < rt.players.count; ++i) {
        const KeySlot& k = rt.g.slots[size_t(KeyboardSlotOf(rt.players.seats[size_t(i)].device) - 1)];
        if (f % 20 == 0) in.KeyDown(k.up);
        if (f % 20 == 1) in.KeyUp(k.up);
        // Releasing the opposite key first keeps the script from holding both: right from frame 0,
        // left from 120.
        if (f % 240 == 0) { in.KeyUp(k.left); in.KeyDown(k.right); }
        if (f % 240 == 120) { in.KeyUp(k.right); in.KeyDown(k.left); }
    }
    Frame();
}

void SetUpFinalFight(Scene& s) {
    s.Frame();
    StageFinalFight(s.rt);
}

bool TournamentFrame(Scene& s) {
    oGame* g = Game(s.rt);
    if (!g || g->win) return false;
    s.rt.world.With<oEnemy>([&](oEnemy& e) {
        if (!e.insidebounds) return;
        // The egg copies the enemy's place and number, so it must drop before Destroy; ghosts
        // leave none.
        if (!e.ghost) DropEgg(s.rt, e.x, e.y, e.enemynumber, e.Boss());
        s.rt.world.Destroy(&e);
    });
    oPlayer* p = s.rt.world.First<oPlayer>();
    if (!p) return false;
    p->egglives = 5;
    if (oEgg* egg = s.rt.world.First<oEgg>()) {
        p->x = egg->x;
        p->y = egg->y;
    }
    s.Frame();
    return true;
}

double CpuSeconds(const std::function<void()>& f) {
    timespec a{}, b{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
    f();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
    // The nanosecond difference may be negative: 1.9 s to 2.1 s gives 1 - 0.8 = 0.2.
    return double(b.tv_sec - a.tv_sec) + double(b.tv_nsec - a.tv_nsec) * 1e-9;
}

double WallSeconds(const std::function<void()>& f) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    // An even count averages the middle two: 1, 2, 4, 9 gives 3.
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}
