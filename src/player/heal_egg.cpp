/*
 * Runs a heal egg from its drop to its catch or expiry. Each frame Update first looks for a
 * touching knight, which ends the egg through PlayerEggStuff; otherwise it counts the timer down,
 * lets the egg fall until it lands, and passes the timer and landing count to EggWobble and
 * EggSquash for the drawing. PlayerDie creates the egg and sets the number that ties it to its
 * owner.
 */
#include "player/heal_egg.h"

#include <algorithm>
#include <cmath>

#include "arena/blocks.h"
#include "core/mathx.h"
#include "core/runtime.h"
#include "player/knights.h"
#include "core/sprites.h"
#include "fx/effects.h"
#include "player/player.h"
#include "core/sound_place.h"

void EggWobble(double timer, double& eggangle, double& target, double& spd, double& angle) {
    // The last 120 frames swing wide, flipping side every 5 frames: timer 108 leaves 8 and gives
    // 40, timer 103 leaves 3 and gives 320. Before that the swing is smaller and flips every 10;
    // from 240 up the target stays unchanged.
    if (timer < 120) target = std::fmod(timer, 10) > 5 ? 40 : 320;
    else if (timer < 240) target = std::fmod(timer, 20) > 10 ? 6 : 344;
    double d = mathx::AngleDifference(eggangle, target);
    spd = spd + (d * 0.5 - spd) * 0.5;
    if (spd != 0) {
        eggangle -= spd / 2;
        angle = eggangle;
    }
    eggangle = mathx::Mod360(eggangle);
}

void EggSquash(double& jt, double scale, double& xs, double& ys) {
    if (jt <= 0) return;
    jt -= 1;
    double sx = xs < 0 ? -1 : 1;
    // The count starts at 30 and is lowered first, so 29 is the landing frame. At scale 1.5 the
    // egg goes 1.8 by 1.2, then 1.35 by 1.65, then back to 1.5; sx keeps a mirrored egg mirrored.
    if (jt == 29) { xs = 1.2 * scale * sx; ys = 0.8 * scale; }
    else if (jt == 20) { xs = 0.9 * scale * sx; ys = 1.1 * scale; }
    else if (jt == 10) { xs = scale * sx; ys = scale; }
}

void oPlayerEgg::Create() {
    SetSprite(SPR(sPlayerEgg));
    // The frame stands for the player, set by PlayerDie, so it must not animate.
    image_speed = 0;
}

void oPlayerEgg::Update() {
    Runtime& r = *rt;
    const double W = r.world.RoomWidth(), H = r.world.RoomHeight();
    x = mathx::Clamp(x, 80, W - 80);
    smoketimer -= 1;
    if (smoketimer <= 0) {
        smoketimer = 9;
        auto* s = MakeEffect(r, x, y - 10, depth + 30, SPR(sGenericEvil));
        s->rotate = 2;
        s->timer = 20;
        double sc = r.drawRng.Range(0.9, 1.2) - 0.4;
        s->image_xscale = s->image_yscale = sc;
        s->yy = -3;
    }
    if (oPlayer* knight = KnightTouching(r.world, *this, x, y)) {
        PlayerEggStuff(*this, knight->player);
        // The egg has just been destroyed; nothing more may be done with it.
        return;
    }
    // An egg dropped by a knight lost in the lava starts below the bottom edge, and this throws it
    // back up.
    if (y > H - 20) yy = -15;
    timer -= 1;
    if (!grounded) {
        xx *= 19.0 / 20.0;
        yy += 0.45;
        if (SolidAt(*this, x + xx, y)) {
            StepToBlock(*this, mathx::Sign(xx), 0, 100);
        } else {
            x += xx;
        }
        if (SolidAt(*this, x, y + yy)) {
            StepToBlock(*this, 0, mathx::Sign(yy), 100);
            yy = 0;
        }
        y += yy;
        if (SolidAt(*this, x, y + 1)) {
            // Never cleared here, so a landed egg stays put; the 30 below starts EggSquash.
            grounded = true;
            justtouchedground = 30;
        }
    }
    if (timer <= 0) {
        DustPuff(*this, x, y)->fadeout = false;
        r.world.Destroy(this);
        return;
    }
    EggWobble(timer, eggangle, eggangletarget, egganglespd, angle);
    image_angle = angle;  // drawn at its wobble angle
    EggSquash(justtouchedground, scale, image_xscale, image_yscale);
}


void PlayerEggStuff(oPlayerEgg& e, int catcher) {
    Runtime& r = *e.rt;
    if (r.match && e.alive && catcher > 0) r.match->OnKnightDeed(catcher, KnightDeed::HealEggCaught);
    oPlayer* owner = nullptr;
    // Looked up by the egg's number, not the catcher: a partner's catch heals the knight that
    // dropped it.
    r.world.With<oPlayer>([&](oPlayer& p) { if (p.player == e.number) owner = &p; });
    if (owner && owner->egglives > 0) {
        owner->egglives += 1;
        MakeSlash(r, owner->player, true, true);
        // Trims the life added above when the owner was already full.
        owner->egglives = std::min(owner->egglives, owner->maxegglives);
        r.audio->Play("snHeal", 10, false, 0.15, 1, PanAt(r, e.x));
    }
    auto* flash = MakeEffect(r, e.x, e.y, 200, -1);
    flash->rumble = 20;
    auto* sign = MakeEffect(r, e.x, e.y - 260, -200, SPR(sPlayerHeal));
    sign->yy = -2;
    r.world.Destroy(&e);
}
