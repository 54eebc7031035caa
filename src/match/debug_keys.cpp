/*
 * Handles developer shortcuts in two groups, which oGame::Update calls in turn on unpaused frames.
 * Apart from the toggle, both do nothing until the debug flag is set. The toggle is checked first,
 * so switching it on enables the other keys in the same frame.
 */
#include "match/debug_keys.h"

#include "arena/blocks.h"
#include "core/runtime.h"
#include "core/vk.h"
#include "enemy/enemy.h"
#include "match/game.h"
#include "match/waves.h"
#include "roster/save.h"

void DebugMatchKeys(oGame& g) {
    Runtime& r = *g.rt;
    Input& in = r.input;
    if (in.Held(vk::F(1)) && in.Pressed(vk::F(3))) r.g.debug = Globals::Set(r.g.debug) ? 0 : 1;
    if (!Globals::Set(r.g.debug)) return;
    if (in.Pressed(vk::Letter('R'))) r.world.RestartRoom();
    if (in.Held(vk::F(1)) && in.Pressed(vk::F(7))) DeleteGame(r);
    if (in.Held(vk::F(1)) && in.Pressed(vk::F(8))) Win(g);
    if (in.Pressed(vk::Letter('Y'))) StartJoust(g);
}

void DebugWorldKeys(oGame& g) {
    Runtime& r = *g.rt;
    Input& in = r.input;
    if (!Globals::Set(r.g.debug)) return;
    if (in.Pressed(vk::Letter('K'))) {
        // The shade wraps round instead of stopping at an end: from 0.05, K gives 1.
        g.nightshader -= 0.1;
        if (g.nightshader < 0) g.nightshader = 1;
    }
    if (in.Pressed(vk::Letter('L'))) {
        g.nightshader += 0.1;
        if (g.nightshader > 1) g.nightshader = 0;
    }
    if (in.Pressed(vk::Letter('N'))) ActivateUpperStage(r);
    if (in.Pressed(vk::Letter('M'))) ActivateLowerStage(r);
    if (in.Pressed(vk::Letter('O'))) {
        // On wave 0 the number stays, but the enemies are still removed.
        if (g.wave > 0) g.wave -= 1;
        RemoveAllEnemies(r);
    }
    // P on the last wave has no further wave to go to: it does nothing there.
    if (in.Pressed(vk::Letter('P')) && g.wave < g.maxwave) {
        g.wave += 1;
        NewWaveEffects(g, g);
        RemoveAllEnemies(r);
    }
}
