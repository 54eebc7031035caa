/*
 * Puts the running game, if there is one, at the given wave, beaten teams and champion lives, then
 * creates the row of enemies whether or not a game was found.
 */
#include "debug/final_fight.h"

#include "core/runtime.h"
#include "enemy/enemy.h"
#include "match/game.h"

namespace {
constexpr int kFinalWave = 18;
constexpr int kTeamsBeatenBefore = 9;
constexpr int kChampion = 55;      // the champion's enemy number
constexpr int kChampionLives = 2;
constexpr int kKnights = 4;        // the champion and three ghosts
constexpr int kGhostNumber = -30;  // the ghosts' enemy number
constexpr double kFirstX = 400, kSpacingX = 400, kRowY = 300;  // px
}  // namespace

void StageFinalFight(Runtime& rt) {
    if (oGame* g = Game(rt)) {
        g->wave = kFinalWave;
        g->teamsbeaten = kTeamsBeatenBefore;
        g->knightlives[kChampion] = kChampionLives;
    }
    for (int i = 0; i < kKnights; ++i) {
        // The row runs from x 400 to 1600: index 0 is the champion, 1 to 3 the ghosts.
        auto* e = rt.world.Create<oEnemy>(kFirstX + kSpacingX * i, kRowY, 1);
        e->insidebounds = true;
        e->ghost = i > 0;
        e->enemynumber = i == 0 ? kChampion : kGhostNumber;
        e->special = i == 0 ? "boss" : "none";
        e->personality = "elite";
    }
}
