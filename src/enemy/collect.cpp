/*
 * Destroys every enemy knight, or catches all eggs for one catcher.
 */
#include "core/runtime.h"
#include "enemy/enemy.h"
#include "player/heal_egg.h"

void RemoveAllEnemies(Runtime& rt) {
    rt.world.With<oEnemy>([&](oEnemy& e) { rt.world.Destroy(&e); });
}

void CollectAllEggs(Runtime& rt, int catcher) {
    // Without a match, CatchEgg destroys each egg mid-visit.
    rt.world.With<oEgg>([&](oEgg& e) { CatchEgg(e, catcher); });
    rt.world.With<oPlayerEgg>([&](oPlayerEgg& e) { PlayerEggStuff(e, catcher); });
}
