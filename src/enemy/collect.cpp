#include "core/runtime.h"
#include "enemy/enemy.h"
#include "core/match_state.h"
#include "player/heal_egg.h"

void CollectAllEggs(Runtime& rt) {
    rt.world.With<oEgg>([](oEgg& e) { EggStuff(e); });
    rt.world.With<oPlayerEgg>([](oPlayerEgg& e) { PlayerEggStuff(e); });
}
