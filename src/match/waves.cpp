/*
 * Applies what follows a finished wave: healing, a banner and, when the beaten wave was its team's
 * last, the changes that come with a new team. NewWaveEffects compares the new wave's team with
 * the one before to choose between the two. It relies on `wave` having risen already, and it calls
 * HealPlayer for the knights.
 */
#include "match/waves.h"

#include <algorithm>

#include "arena/blocks.h"
#include "core/runtime.h"
#include "core/sprites.h"
#include "enemy/enemy.h"
#include "fx/effects.h"
#include "match/game.h"
#include "match/unlocks.h"
#include "player/player.h"
#include "roster/save.h"
#include "core/sound_place.h"

void HealPlayer(Runtime& rt, int n) {
    rt.world.With<oPlayer>([&](oPlayer& p) {
        if (p.egglives >= p.maxegglives) return;
        // The cap keeps a heal from passing the maximum: 2 of 3 healed by 2 gives 3.
        p.egglives = std::min(p.maxegglives, p.egglives + n);
        MakeSlash(rt, p.player, true, true);
        rt.audio->Play("snHeal", 10, false, 0.15, 1, PanAt(rt, p.x));
        auto* flash = MakeEffect(rt, p.x, p.y, 200, -1);
        flash->rumble = 20;
        auto* sign = MakeEffect(rt, p.x, p.y - 260, -200, SPR(sPlayerHeal));
        sign->yy = -2;
    });
}

void NewWaveEffects(oGame& g, Object& caller) {
    Runtime& r = *g.rt;
    World& w = r.world;
    // Banners of earlier waves go first; done after the new one is made, this would remove that
    // one too.
    w.With<oGenericFadeoutEffect>([&](oGenericFadeoutEffect& e) {
        if (e.wavedefeated || e.teambeaten != "noone") w.Destroy(&e);
    });
    const size_t wv = size_t(g.wave);
    // The first test keeps wv - 1 from wrapping below zero on wave 0.
    bool newTeam = g.wave >= 1 && g.waveteam[wv] != g.waveteam[wv - 1];
    if (Globals::Set(r.g.easymode) && !newTeam) HealPlayer(r, 1);
    if (newTeam) {
        // The count rises before the unlock check, which compares it for exact numbers, and the
        // save follows both.
        g.teamsbeaten += 1;
        g.newwavetime = 150;
        if (g.teamsbeaten > 2) g.nightshader += 0.1;
        UnlockCharactersCheck(r, &caller);
        SaveGame(r);
        if (g.teamsbeaten == 9) {
            if (g.bgloop != kNoSound && r.audio->IsPlaying(g.bgloop)) r.audio->FadeGain(g.bgloop, 0, 5000);
            if (Globals::Set(r.g.music)) r.audio->Play("loop2", 20, true, 0.1);
        }
        HealPlayer(r, 2);
        auto* b = MakeEffect(r, caller.x, caller.y, -200, -1);
        b->rumble = 60;
        b->timer = 200;
        // The banner names the team just beaten, so it reads the wave before.
        b->teambeaten = g.waveteam[wv - 1];
        b->GUI = true;
        b->alphafadeout = 0.03;
        w.With<oEnemySpawner>([](oEnemySpawner& s) { s.timer = 1920; });
        r.audio->Play("snCelebration", 30, false, 0.4);
        // The third team sets off the walls that are not of the lower floor, and oPlat2; the
        // seventh sets off the lower floor's walls and oPlat1.
        if (g.teamsbeaten == 3) {
            w.With<oWall>([](oWall& b2) { if (!b2.lowerfloor) { b2.activated = true; b2.timer = 540; } });
            w.With<oPlat2>([](oPlat2& p) { p.activated = true; p.timer = 540; });
        }
        if (g.teamsbeaten == 7) {
            w.With<oWall>([](oWall& b2) { if (b2.lowerfloor) { b2.activated = true; b2.timer = 540; } });
            w.With<oPlat1>([](oPlat1& p) { p.activated = true; p.timer = 540; });
        }
        for (int i = 0; i < 25; ++i) ConfettiBurst(r);
    } else {
        auto* b = MakeEffect(r, caller.x, caller.y, caller.depth + 200, -1);
        b->rumble = 20;
        b->timer = 150;
        b->wavedefeated = true;
        b->GUI = true;
        b->alphafadeout = 0.005;
    }
}
