/*
 * Applies one caught egg to the match controller's tables, which are indexed by the egg's knight
 * number and by the current wave. Each counted egg costs a life and leaves its marks; the steps
 * for a beaten knight run only when that life was the last.
 */
#include "match/knight_lives.h"

#include "core/runtime.h"
#include "enemy/enemy.h"
#include "fx/effects.h"
#include "match/game.h"
#include "match/unlocks.h"
#include "match/waves.h"
#include "roster/save.h"
#include "core/sound_place.h"

void EggStuff(oEgg& e) {
    Runtime& r = *e.rt;
    World& w = r.world;
    if (!e.alive) return;
    oGame* g = Game(r);
    const int k = e.number;
    // Without a controller or a valid knight number there is no table entry to change, so the egg
    // just goes.
    if (!g || k < 0 || k >= oGame::kKnights) {
        w.Destroy(&e);
        return;
    }
    g->knightlives[size_t(k)] -= 1;
    auto* mark = MakeEffect(r, e.x, e.y, e.depth + 200, -1);
    mark->rumble = 20;
    auto* cloud = DustPuff(e, e.x, e.y);
    cloud->fadeout = false;
    // The row counts from 1 within the wave: knight 5 in a wave whose first knight is 3 gets row
    // 3.
    MakeSlash(r, k - g->waveknightstart[size_t(g->wave)] + 1, false);
    r.audio->StopSound("snSlash");
    r.audio->Play("snSlash", 10, false, 0.8, 1, PanAt(r, e.x));
    // Tested for exactly 0, so a count that drops below it does not beat the knight twice.
    if (g->knightlives[size_t(k)] == 0) {
        // Clears earlier beaten-knight banners before the new one is made; effects still marked
        // "noone" stay.
        w.With<oGenericFadeoutEffect>([&](oGenericFadeoutEffect& b) {
            if (b.enemybeaten != "noone") w.Destroy(&b);
        });
        // The unlock check comes before the save, so that the save follows whatever it changes.
        UnlockCharactersCheck(r, &e, k);
        SaveGame(r);
        auto* banner = MakeEffect(r, e.x, e.y, e.depth + 200, -1);
        banner->rumble = 20;
        banner->timer = 120;
        banner->enemybeaten = g->knightnames[size_t(k)];
        banner->GUI = true;
        banner->alphafadeout = 0.005;
        w.With<oEgg>([&](oEgg& other) {
            if (other.number == k) {
                CrackCloud(other);
                w.Destroy(&other);
            }
        });
        const char* cry = r.drawRng.Choose<const char*>({"snDisqualified1", "snDisqualified2"});
        r.audio->Play(cry, 20, false, 0.3, r.drawRng.Range(0.9, 1.1));
        size_t wv = size_t(g->wave);
        g->waveunits[wv] -= 1;
        if (g->waveunits[wv] == 0 && g->wave < g->maxwave) {
            g->wave += 1;
            NewWaveEffects(*g, e);
            r.audio->Play("snHorn", 20, false, 1);
        } else if (g->wave >= g->maxwave) {
            Win(*g);
        }
        w.With<oEnemy>([&](oEnemy& en) {
            if (!en.ghost && en.enemynumber == k) {
                DieDust(en);
                w.Destroy(&en);
            }
        });
    }
    w.Destroy(&e);
}
