#include "match/victory.h"

#include "core/runtime.h"
#include "match/game.h"
#include "player/player.h"

bool VictoryButtonsUp(const oGame& g) {
    int n = g.rt->world.Count<oPlayer>();
    return g.textwincount >= n && 1 - g.timerwin2 / 90 > 0.5;
}
