#include "player/joust.h"

#include <algorithm>
#include <cmath>

#include "core/mathx.h"
#include "core/runtime.h"
#include "core/sprites.h"
#include "enemy/enemy.h"
#include "fx/effects.h"
#include "fx/shake.h"
#include "player/abilities.h"
#include "player/lives.h"
#include "player/player.h"

namespace {
// The higher rider unhorses the lower one at (bx, by): it bounces up off it.
void WinnerBounce(oPlayer& p, double bx, double by, double push) {
    Runtime& r = *p.rt;
    p.rig.drawheadblinktimer = 0;
    p.yy = -p.jumpforce * kJoustBounce;
    p.xx = 0;
    ShakeCamera(r, 30);
    p.forcexx = push / 2;
    p.rig.drawbodyspring = 20;
    RigNod(p.rig, p.dir);
    auto* hit = MakeEffect(r, (p.x + bx) / 2, (p.y + by) / 2, p.depth + 200, SPR(sDust));
    hit->image_angle = r.drawRng.Random(360);
    hit->image_speed = 0.3;
    hit->image_xscale = hit->image_yscale = 1.5;
    hit->playanimationanderase = true;
    hit->timer = 0;
    r.audio->Play("snJoust", 10, false, 0.8, r.drawRng.Range(0.9, 1.1));
    const char* scream = r.drawRng.Choose<const char*>({"snBirdscream1", "snBirdscream2", "snBirdscream3"});
    double gain = r.drawRng.Range(0.5, 0.7);
    r.audio->Play(scream, 10, false, gain, r.drawRng.Range(0.9, 1.2));
}

// The higher rider throws the lower one's knight off (it is not unhorsed itself).
void LoserBounce(Runtime& r, double& yy, double& xx, double jumpforce, double& blink) {
    yy = -jumpforce * kJoustBounce;
    xx = 0;
    blink = 0;
    ShakeCamera(r, 100);
}

// Near the same height: the clash, and the knight pushed away from the other.
void Bump(oPlayer& p, double push) {
    Runtime& r = *p.rt;
    if (!r.audio->IsPlaying(p.clashsound)) {
        p.clashsound = r.audio->Play(r.drawRng.Choose<const char*>({"snClash1", "snClash2", "snClash3"}), 10, false, 0.6);
        const char* cluck = r.drawRng.Choose<const char*>({"snCluck1", "snCluck2", "snCluck3", "snCluck4"});
        r.audio->Play(cluck, 10, false, 1, r.drawRng.Range(0.9, 1.1));
    }
    ShakeCameraAtLeast(r, 6);
    p.forcexx = p.xx = push * kBumpPush;
}

double PushAway(const oPlayer& p, const Object& other) {
    double push = mathx::Sign(p.x - other.x);
    return push == 0 ? -p.dir : push;
}
}  // namespace

bool ResolveJoust(oPlayer& p, Object& other) {
    if (other.cls == Cls::oPlayer) return ResolveKnights(p, static_cast<oPlayer&>(other));
    if (other.cls != Cls::oEnemy) return false;
    auto& e = static_cast<oEnemy&>(other);
    Runtime& r = *p.rt;
    const double d = e.y - p.y;
    const double threshold = p.bumpthreshold;
    const double push = PushAway(p, e);

    if (d > threshold) {
        // The knight is higher: the enemy is unhorsed.
        WinnerBounce(p, e.x, e.y, push);
        if (!e.ghost) DropEgg(r, e.x, e.y, e.enemynumber, e.Boss());
        DieDust(e);
        CooldownRefund(p);
        r.world.Destroy(&e);
        return false;
    }
    if (d < -threshold) {
        // The knight is lower: it is unhorsed (not after victory).
        bool removed = false;
        if (!MatchWon(r)) removed = PlayerDie(p);
        LoserBounce(r, e.yy, e.xx, e.jumpforce, e.rig.drawheadblinktimer);
        return removed;
    }
    // Near the same height: a bump.
    Bump(p, push);
    e.forcexx = -push * kBumpPush;
    return false;
}

bool ResolveKnights(oPlayer& p, oPlayer& other) {
    // Each pair once a frame: the knight of the lower player number judges.
    if (other.player < p.player) return false;
    Runtime& r = *p.rt;
    const double push = PushAway(p, other);
    if (r.settings.joustEachOther && !MatchWon(r) && !p.respawningoutofbounds && !other.respawningoutofbounds) {
        // Either knight's passive that lowers its threshold counts for both.
        const double threshold = std::min(p.bumpthreshold, other.bumpthreshold);
        const double d = other.y - p.y;
        if (d > threshold) {
            WinnerBounce(p, other.x, other.y, push);
            PlayerDie(other);
            return false;
        }
        if (d < -threshold) {
            const bool removed = PlayerDie(p);
            LoserBounce(r, other.yy, other.xx, other.jumpforce, other.rig.drawheadblinktimer);
            return removed;
        }
    }
    // Knights of one side only bump.
    Bump(p, push);
    other.forcexx = other.xx = -push * kBumpPush;
    return false;
}
