#include "player/joust.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "core/mathx.h"
#include "core/runtime.h"
#include "core/sprites.h"
#include "enemy/enemy.h"
#include "fx/effects.h"
#include "fx/shake.h"
#include "player/abilities.h"
#include "player/lives.h"
#include "player/player.h"
#include "core/sound_place.h"

namespace {
// A threshold no height reaches: a bump, never a fall.
constexpr double kNeverUnhorsed = std::numeric_limits<double>::infinity();

// The joust between the knight and `e`: an enemy knight, or another player
// knight when the players joust each other. `threshold`: the height that decides.
template <class Rider>
bool Judge(oPlayer& p, Rider& e, double threshold) {
    Runtime& r = *p.rt;
    const double d = e.y - p.y;
    double push = mathx::Sign(p.x - e.x);
    if (push == 0) push = -p.dir;

    if (d > threshold) {
        // The knight is higher: the enemy is unhorsed.
        p.rig.drawheadblinktimer = 0;
        p.yy = -p.jumpforce * kJoustBounce;
        p.xx = 0;
        ShakeCamera(r, 30);
        p.forcexx = push / 2;
        p.rig.drawbodyspring = 20;
        RigNod(p.rig, p.dir);
        auto* hit = MakeEffect(r, (p.x + e.x) / 2, (p.y + e.y) / 2, p.depth + 200, SPR(sDust));
        hit->image_angle = r.drawRng.Random(360);
        hit->image_speed = 0.3;
        hit->image_xscale = hit->image_yscale = 1.5;
        hit->playanimationanderase = true;
        hit->timer = 0;
        r.audio->Play("snJoust", 10, false, 0.8, r.drawRng.Range(0.9, 1.1), PanAt(r, (p.x + e.x) / 2));
        const char* scream = r.drawRng.Choose<const char*>({"snBirdscream1", "snBirdscream2", "snBirdscream3"});
        double gain = r.drawRng.Range(0.5, 0.7);
        r.audio->Play(scream, 10, false, gain, r.drawRng.Range(0.9, 1.2), PanAt(r, (p.x + e.x) / 2));
        if constexpr (std::is_same_v<Rider, oEnemy>) {
            if (!e.ghost) DropEgg(r, e.x, e.y, e.enemynumber, e.Boss());
            if (r.match) r.match->OnKnightDeed(p.player, KnightDeed::Unhorsed);
            DieDust(e);
            CooldownRefund(p);
            r.world.Destroy(&e);
        } else {
            if (r.match) r.match->OnKnightDeed(e.player, KnightDeed::LifeLostJoust);
            PlayerDie(e);  // a player beaten by a player loses a life
        }
        return false;
    }
    if (d < -threshold) {
        // The knight is lower: it is unhorsed (not after victory).
        bool removed = false;
        if (!MatchWon(r)) {
            if (r.match) r.match->OnKnightDeed(p.player, KnightDeed::LifeLostJoust);
            removed = PlayerDie(p);
        }
        e.yy = -e.jumpforce * kJoustBounce;
        e.xx = 0;
        e.rig.drawheadblinktimer = 0;
        ShakeCamera(r, 100);
        return removed;
    }
    // Near the same height: a bump.
    if (!r.audio->IsPlaying(p.clashsound)) {
        p.clashsound = r.audio->Play(r.drawRng.Choose<const char*>({"snClash1", "snClash2", "snClash3"}), 10, false, 0.6, 1,
                                     PanAt(r, (p.x + e.x) / 2));
        const char* cluck = r.drawRng.Choose<const char*>({"snCluck1", "snCluck2", "snCluck3", "snCluck4"});
        r.audio->Play(cluck, 10, false, 1, r.drawRng.Range(0.9, 1.1), PanAt(r, (p.x + e.x) / 2));
    }
    ShakeCameraAtLeast(r, 6);
    p.forcexx = p.xx = push * kBumpPush;
    e.forcexx = -push * kBumpPush;
    if constexpr (!std::is_same_v<Rider, oEnemy>) e.xx = e.forcexx;  // both knights are pushed alike
    return false;
}
}  // namespace

bool ResolveJoust(oPlayer& p, Object& other) {
    if (other.cls == Cls::oPlayer) return ResolveKnights(p, static_cast<oPlayer&>(other));
    if (other.cls != Cls::oEnemy) return false;
    return Judge(p, static_cast<oEnemy&>(other), p.bumpthreshold);
}

bool ResolveKnights(oPlayer& p, oPlayer& other) {
    // Each pair once a frame: the knight of the lower player number judges.
    if (other.player < p.player) return false;
    const bool joust = p.rt->settings.joustEachOther && !MatchWon(*p.rt) && !p.respawningoutofbounds &&
                       !other.respawningoutofbounds;
    // Knights of one side only bump, whatever their heights. In the joust
    // between them, either knight's passive that lowers its threshold counts
    // for both.
    const double threshold = joust ? std::min(p.bumpthreshold, other.bumpthreshold) : kNeverUnhorsed;
    return Judge(p, other, threshold);
}
