/*
 * Writes a knight's ability stats and runs the charge of its active ability. TriggerActive carries
 * out the active and sets activecooldown to its maximum, AbilityCooldownStep counts it down each
 * frame, and CooldownRefund shortens it; 0 means ready. All three also steer circlealpha and
 * circlerumble, from which PlaceTrailAndRing draws the ring. CharacterChecks must run after
 * AddPassive, or Sturdy's 7 lives would replace its lower numbers.
 */
#include "player/abilities.h"

#include <algorithm>

#include "core/runtime.h"
#include "enemy/enemy.h"
#include "fx/effects.h"
#include "player/player.h"
#include "roster/skins.h"
#include "core/sound_place.h"

void AddActive(oPlayer& p, Active key) {
    p.active = key;
    // Any other active leaves activecooldownmax as it stands, including a value set by an earlier
    // call.
    if (key == Active::EggGrab) p.activecooldownmax = 1500;
    else if (key == Active::PredatorFall) p.activecooldownmax = 1800;
}

void AddPassive(oPlayer& p, Passive key) {
    p.passive = key;
    if (key == Passive::Speedy) {
        p.xvel = p.xveldefault = 0.4;
        p.xvelground = 3;
        p.maxxvel = 12;
        // Has to match maxxvel: outside a dash the knight's update copies it back into maxxvel
        // every frame.
        p.dashsavexxvel = 12;
        p.jumpforce = 8.5;
    } else if (key == Passive::RiskReward) {
        // Height gaps up to this many pixels only bump, so here a gap of 4 already unhorses a
        // rider.
        p.bumpthreshold = 3;
    } else if (key == Passive::Sturdy) {
        p.egglives = p.maxegglives = 7;
    }
}

void CharacterChecks(oPlayer& p) {
    Runtime& r = *p.rt;
    if (p.skin == kClancyBucket || Globals::Set(r.g.handicap)) {
        p.maxegglives = p.egglives = 3;
        r.Log("clancy detected");
    }
    // Tested last, so 2 lives win over the 3 of the handicap.
    if (p.skin == kOldGlory) {
        p.maxegglives = p.egglives = 2;
        r.Log("glory detected");
    }
}

void AbilityCooldownStep(oPlayer& p) {
    Runtime& r = *p.rt;
    // y grows downward, so this is the lowest quarter of the room.
    const bool nearLava = p.y > r.world.RoomHeight() * 3 / 4;
    // Ring fade: it settles at 0.5 while recharging and 0.65 when ready.
    if (p.circlealpha > 0.5 && p.activecooldown > 0) p.circlealpha -= 0.005;
    else if (p.circlealpha > 0.65 && p.activecooldown <= 0) p.circlealpha -= 0.002;
    // Heat seeker glow.
    if (p.passive == Passive::HeatSeeker && nearLava && p.activecooldown > 0) {
        p.circlealpha = 0.8;
        p.circlerumble = std::max(p.circlerumble, 4.0);
    }
    // Ready blink: shown 1 frame, hidden 4, shown 5.
    if (p.circlealphaanim > 0) {
        // Starts from the 10 set below on the frame before: 9 shows, 8 to 5 hide, 4 to 0 show.
        p.circlealphaanim -= 1;
        if (p.circlealphaanim > 8) p.circlealpha = 1;
        else if (p.circlealphaanim >= 5) p.circlealpha = 0;
        else p.circlealpha = 1;
    }
    // The count-down, 4.5 times as fast for a heat seeker near the lava.
    if (p.activecooldown > 0) {
        p.activecooldown -= 1;
        if (p.passive == Passive::HeatSeeker && nearLava) p.activecooldown -= 3.5;
        // Inside the count-down branch, so sound and blink come once, on the frame that reaches
        // zero. The clamp is needed because steps of 4.5 can overshoot.
        if (p.activecooldown <= 0) {
            p.activecooldown = 0;
            p.circlealphaanim = 10;
            r.audio->Play("snAbilityReady", 5, false, 0.5, 1, PanAt(r, p.x));
        }
    }
}

void TriggerActive(oPlayer& p) {
    Runtime& r = *p.rt;
    Audio& a = *r.audio;
    const double pan = PanAt(r, p.x);
    if (p.activecooldown > 0) {
        p.circlealpha = 1;
        p.circlerumble = 30;
        a.Play("snNoCharge", 5, false, 0.3, 1, pan);
        return;
    }
    const Active k = p.active;
    if (k == Active::JoustSmash) {
        a.Play("snJoustSmash", 5, false, 0.3, 1, pan);
        // Added to the present speed, so a rising knight dives more slowly. The soft cap in the
        // update then wears the excess down.
        p.yy += kJoustSmashDive;
        p.dusttrail = 30;
        BigDust(p);
    } else if (k == Active::Dashing) {
        a.Play("snDash", 5, false, 0.4, 1, pan);
        p.forcexx = kDashPush * p.dir;
        p.dashtimer = kDashFrames;
        // The cap rises from the character's own, which the dash gives back at
        // its end. Taking the cap of the moment instead would keep a raised one
        // for good after a dash started during a dash (a refunded cooldown).
        p.maxxvel = p.dashsavexxvel + kDashCapRise;
        p.dusttrail = 30;
        BigDust(p);
        p.yy = 0;
    } else if (k == Active::PredatorFall) {
        BigDust(p);
        BigDust(p);
        BigDust(p);
        // Moved only after the dust, which stays where the knight left. The flag below keeps the
        // ceiling clamp from pulling it down to -200 and blocks flapping until y passes 0.
        p.y = -2000;
        a.Play("snEagle", 5, false, 0.2, 1, pan);
        p.respawningoutofbounds = true;
        p.yy = 0;
    } else if (k == Active::ValkyrieJump) {
        a.Play("snValk", 5, false, 0.2, 1, pan);
        p.yy = -p.jumpforce * kValkyrieLeap;
        p.dusttrail = 30;
        LandDust(p);
        a.Play("snSuperJump", 5, false, 0.5, 1, pan);
    } else if (k == Active::EggGrab) {
        a.Play("snEggGrab", 5, false, 0.3, 1, pan);
        LandDust(p);
        BigDust(p);
        CollectAllEggs(r, p.player);
        a.Play("snSuperJump", 5, false, 0.5, 1, pan);
    } else if (k == Active::Nothing) {
        a.Play("snFart", 5, false, 0.5, 1, pan);
        BigDust(p);
    }
    // Drawn in its own statement, before the pitch, to fix the order of the two random draws.
    const char* cluck = r.drawRng.Choose<const char*>({"snCluck1", "snCluck2", "snCluck3", "snCluck4"});
    p.clucksound = a.Play(cluck, 10, false, 1, r.drawRng.Range(0.9, 1.1), pan);
    a.Play("snSuperJump", 5, false, 0.5, 1, pan);
    p.activecooldown = p.activecooldownmax;
    // Drawn capped at 1: losing 0.005 a frame, the ring stays at full strength for about 100
    // frames.
    p.circlealpha = 1.5;
    if (r.match) r.match->OnKnightDeed(p.player, KnightDeed::AbilityUsed);
}

void CooldownRefund(oPlayer& p) {
    if (p.activecooldown > 0) {
        p.activecooldown -= 180;
        p.circlealpha = 0.7;
        if (p.passive == Passive::Determination || p.passive == Passive::All) p.activecooldown = 0;
        // Stops at 1, not 0, so that the next AbilityCooldownStep still crosses zero and gives the
        // ready signal. 500 becomes 320; 100 becomes -80, then 1.
        if (p.activecooldown <= 1) p.activecooldown = 1;
    }
}
