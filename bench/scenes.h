#pragma once
#include <functional>
#include <vector>

#include "app/headless_game.h"

// A headless game in the arena, as the harness runs it; the null renderer
// unless a benchmark puts another in `rt.gfx`.
struct Scene : HeadlessGame {
    FrameReport report;
    long frame = 0;
    // The knight's lives are topped up every frame: the fight goes on
    // (steady play) instead of ending on the defeat screen.
    bool keepFighting = false;

    // `knights`: player 1 and partners on keyboard slots 2, 3 and 4, all flying the script.
    explicit Scene(uint64_t seed = 1, int knights = 1);
    // One frame, with the scripted minute of flight (flaps, steering left and
    // right), each knight on its own keys.
    void FlyFrame();
    void Frame() { RunFrame(rt, report); ++frame; }
};

// The heaviest fight of a tournament: the last team's champion and three
// ghosts, the confetti drizzle of the final fight.
void SetUpFinalFight(Scene& s);
// One frame of a tournament played by rule: every enemy inside the arena
// drops its egg at once and the knight takes it. False once it is over.
bool TournamentFrame(Scene& s);

// Seconds of this thread's processor time that `f` takes.
double CpuSeconds(const std::function<void()>& f);
double WallSeconds(const std::function<void()>& f);
double Median(std::vector<double> v);
