#include <algorithm>
#include <cmath>

#include "arena/blocks.h"
#include "core/mathx.h"
#include "core/runtime.h"
#include "core/sprites.h"
#include "enemy/enemy.h"
#include "match/game.h"
#include "match/waves.h"
#include "player/heal_egg.h"
#include "render/effects.h"
#include "roster/save.h"
#include "roster/unlocks.h"

void oEgg::Create() {
    SetSprite(SPR(sEgg));
    image_speed = 0;
}

oEgg* DropEgg(Runtime& rt, double x, double y, int number, bool boss) {
    auto* e = rt.world.Create<oEgg>(x, y, 1);
    e->xx = rt.rng.Range(-7, 7);
    e->number = number;
    if (boss) {
        e->image_xscale = e->image_yscale = 1.3;
        e->scale = 1.3;
    }
    return e;
}

namespace {
void CrackCloud(oEgg& e) {
    auto* c = DustPuff(e, e.x, e.y);
    c->fadeout = false;
}
}  // namespace

void oEgg::Update() {
    Runtime& r = *rt;
    if (Globals::Set(r.g.pause)) return;
    const double W = r.world.RoomWidth(), H = r.world.RoomHeight();
    // 1. Eggs never wrap.
    x = mathx::Clamp(x, 80, W - 80);
    // 2. Caught, on any frame of its life.
    if (r.world.CollideAt(*this, x, y, Cls::oPlayer)) {
        EggStuff(*this);
        return;
    }
    // 3. Thrown back up out of the lava.
    if (y > H - 20) yy = -15;
    // 4. Hops while lying on a block.
    bool onBlock = SolidAt(*this, x, y + 4);
    if (onBlock) {
        if (timer == 240) yy -= 3;
        else if (timer == 180) yy -= 5;
        else if (timer == 120 || timer == 42) yy -= 6;
    }
    // 5.
    timer -= 1;
    yy += 0.45;
    // 6.
    if (SolidAt(*this, x, y + yy)) {
        StepToBlock(*this, 0, mathx::Sign(yy), 100);
        yy = 0;
    }
    y += yy;
    // 7.
    if (!grounded) {
        xx *= 19.0 / 20.0;
        if (SolidAt(*this, x + xx, y)) {
            StepToBlock(*this, mathx::Sign(xx), 0, 100);
            xx = 0;
        } else {
            x += xx;
        }
        if (SolidAt(*this, x, y + 1)) {
            grounded = true;
            justtouchedground = 30;
        }
    }
    // 8. Cracks after five seconds; the knight keeps its lives.
    if (timer <= 0) {
        CrackCloud(*this);
        r.world.Destroy(this);
        return;
    }
    // 9-11.
    EggWobble(timer, eggangle, eggangletarget, egganglespd, angle);
    image_angle = angle;  // drawn at its wobble angle
    EggSquash(justtouchedground, scale, image_xscale, image_yscale);
}


void EggStuff(oEgg& e) {
    Runtime& r = *e.rt;
    World& w = r.world;
    if (!e.alive) return;
    oGame* g = Game(r);
    const int k = e.number;
    if (!g || k < 0 || k >= oGame::kKnights) {
        w.Destroy(&e);
        return;
    }
    g->knightlives[size_t(k)] -= 1;
    auto* mark = MakeEffect(r, e.x, e.y, e.depth + 200, -1);
    mark->rumble = 20;
    auto* cloud = DustPuff(e, e.x, e.y);
    cloud->fadeout = false;
    MakeSlash(r, k - g->waveknightstart[size_t(g->wave)] + 1, false);
    r.audio->StopSound("snSlash");
    r.audio->Play("snSlash", 10, false, 0.8);
    if (g->knightlives[size_t(k)] == 0) {
        w.With<oGenericFadeoutEffect>([&](oGenericFadeoutEffect& b) {
            if (b.enemybeaten != "noone") w.Destroy(&b);
        });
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
