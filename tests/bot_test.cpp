// The bot plays the whole tournament from the title, through the menus, as
// soak runs and the recorded fixtures need it to.
#include <gtest/gtest.h>

#include "debug/bot.h"
#include "sim.h"

namespace {
constexpr long kFrameBudget = 60000;  // frames from the title to the victory

// The frame the tournament was won in, or -1.
long WinFrame(uint64_t seed) {
    Sim s(true, seed);
    s.rt.g.easymode = 1;
    s.Enter("start");
    Bot bot;
    for (long f = 0; f < kFrameBudget && !s.rt.quit; ++f) {
        bot.Step(s.rt);
        RunFrame(s.rt);
        if (oGame* g = s.GameObj(); g && g->win) return f;
    }
    return -1;
}
}  // namespace

TEST(Bot, WinsTheTournamentFromTheTitleForMostSeeds) {
    int wins = 0;
    for (uint64_t seed = 1; seed <= 5; ++seed) {
        long f = WinFrame(seed);
        std::printf("seed %d: %s\n", int(seed), f < 0 ? "not won" : ("won at frame " + std::to_string(f)).c_str());
        wins += f >= 0;
    }
    EXPECT_GE(wins, 3);
}
