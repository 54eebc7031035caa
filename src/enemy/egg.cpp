#include <algorithm>
#include <cmath>

#include "arena/blocks.h"
#include "core/mathx.h"
#include "core/runtime.h"
#include "player/knights.h"
#include "core/sprites.h"
#include "enemy/egg_rules.h"
#include "enemy/enemy.h"
#include "fx/effects.h"
#include "player/heal_egg.h"
#include "player/player.h"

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

void CrackCloud(oEgg& e) {
    auto* c = DustPuff(e, e.x, e.y);
    c->fadeout = false;
}

using namespace egg_rules;

void oEgg::Update() {
    Runtime& r = *rt;
    const double W = r.world.RoomWidth(), H = r.world.RoomHeight();
    // Eggs never wrap.
    x = mathx::Clamp(x, kSideMargin, W - kSideMargin);
    // Caught, on any frame of its life.
    if (oPlayer* knight = KnightTouching(r.world, *this, x, y)) {
        CatchEgg(*this, knight->player);
        return;
    }
    // Thrown back up out of the lava.
    if (y > H - kLavaBounceAbove) yy = -kLavaBounceSpeed;
    // Hops while lying on a block, at fixed moments of its life.
    if (SolidAt(*this, x, y + kHopReach))
        for (const Hop& h : kHops)
            if (timer == h.timer) yy -= h.speed;
    // Its life runs out; it falls.
    timer -= 1;
    yy += kGravity;
    // Falls onto a block and stops there.
    if (SolidAt(*this, x, y + yy)) {
        StepToBlock(*this, 0, mathx::Sign(yy), kBlockApproach);
        yy = 0;
    }
    y += yy;
    // Until it first lies on a block, it slides sideways, slowing down, and
    // the first touch starts its squash.
    if (!grounded) {
        xx *= kAirFriction;
        if (SolidAt(*this, x + xx, y)) {
            StepToBlock(*this, mathx::Sign(xx), 0, kBlockApproach);
            xx = 0;
        } else {
            x += xx;
        }
        if (SolidAt(*this, x, y + 1)) {
            grounded = true;
            justtouchedground = 30;
        }
    }
    // Cracks after five seconds; the knight keeps its lives.
    if (timer <= 0) {
        CrackCloud(*this);
        r.world.Destroy(this);
        return;
    }
    // The drawing: the wobble that grows as its life runs out, and the squash.
    EggWobble(timer, eggangle, eggangletarget, egganglespd, angle);
    image_angle = angle;  // drawn at its wobble angle
    EggSquash(justtouchedground, scale, image_xscale, image_yscale);
}

void CatchEgg(oEgg& e, int catcher) {
    Runtime& r = *e.rt;
    if (r.match && e.alive && catcher > 0) r.match->OnKnightDeed(catcher, KnightDeed::EggCaught);
    if (r.match) r.match->OnEggCaught(e);
    else r.world.Destroy(&e);
}
