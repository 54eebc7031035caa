/*
 * Advances plain copies of the player knight, the enemy knights and the eggs frame by frame
 * against a snapshot of the arena. Arena::Read gathers the blocks and box shapes, the Of functions
 * copy live objects into value structs, and each Step then works on its own struct and that Arena,
 * leaving the world untouched. A forecast therefore needs the Arena read first, and the same start
 * can be replayed from copies. The Steps share one pattern: adjust the speeds, resolve blocks one
 * axis at a time, then move. Contact between knights or with eggs is left to the caller.
 */
#include "debug/bot_model.h"

#include <algorithm>
#include <cmath>

#include "arena/blocks.h"
#include "core/runtime.h"
#include "core/sprites.h"
#include "enemy/egg_rules.h"
#include "enemy/enemy.h"
#include "enemy/enemy_rules.h"
#include "fx/rig.h"
#include "player/abilities.h"
#include "player/flight_rules.h"
#include "player/player.h"

namespace botmodel {

namespace {
double Sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// The mean of an enemy's random flap countdown, in frames.
double MeanFlapCountdown() {
    // The picks are averaged in seconds on top of the fixed part; 60 turns the sum into frames.
    double sum = 0;
    for (double p : enemy_rules::kFlapPicks) sum += p;
    return 60 * (enemy_rules::kFlapSeconds + sum / double(std::size(enemy_rules::kFlapPicks)));
}

// Moves up to the block it would run into, a pixel at a time along (dx, dy).
void RestAgainst(const Arena& a, const Box& shape, double& x, double& y, double dx, double dy, int limit) {
    // Steps are whole pixels, so a gap of under one pixel can remain: with 3.4 px free it moves 3.
    // If the shape already overlaps at zero speed, the first test fails and nothing moves.
    for (int n = 0; n < limit && !a.Solid(shape, x + dx, y + dy); ++n) {
        x += dx;
        y += dy;
    }
}

void Wrap(double& x, double W) {
    // The overshoot is dropped: x lands exactly on the opposite margin, which the strict
    // comparisons don't wrap back on the next frame.
    if (x > W + kWrapMargin) x = -kWrapMargin;
    else if (x < -kWrapMargin) x = W + kWrapMargin;
}
}  // namespace

Arena Arena::Read(Runtime& rt) {
    Arena a;
    a.W = rt.world.RoomWidth();
    a.H = rt.world.RoomHeight();
    rt.world.With<oWall>([&](oWall& w) { a.walls.push_back(w.BBox()); });
    const SpriteInfo& k = Sprites().Get(SPR(sKnightMask));
    // Edges become offsets from the sprite's origin, so adding an object's position gives its box.
    a.knight = {double(k.bl - k.xorig), double(k.bt - k.yorig), double(k.br - k.xorig), double(k.bb - k.yorig)};
    const SpriteInfo& e = Sprites().Get(SPR(sEgg));
    a.egg = {double(e.bl - e.xorig), double(e.bt - e.yorig), double(e.br - e.xorig), double(e.bb - e.yorig)};
    return a;
}

bool Arena::Solid(const Box& shape, double x, double y) const {
    Box b{x + shape.l, y + shape.t, x + shape.r, y + shape.b};
    for (const Box& w : walls)
        if (Overlap(b, w)) return true;
    return false;
}

double WrapDx(double a, double b, double W) {
    double d = b - a;
    // The way round includes the margin on both sides. With W = 2400 and a margin of 50, going
    // from 100 to 2300 gives 2200 - 2500 = -300: shorter to the left.
    const double span = W + 2 * kWrapMargin;
    while (d > span / 2) d -= span;
    while (d < -span / 2) d += span;
    return d;
}

Flyer Flyer::Of(const oPlayer& p) {
    Flyer f;
    f.x = p.x;
    f.y = p.y;
    f.xx = p.xx;
    f.yy = p.yy;
    f.forcexx = p.forcexx;
    f.springjumptimer = p.springjumptimer;
    f.dashtimer = p.dashtimer;
    f.maxxvel = p.maxxvel;
    f.dashsavexxvel = p.dashsavexxvel;
    f.facing = p.dir;
    f.respawning = p.respawningoutofbounds;
    f.touchground = p.touchground;
    f.xveldefault = p.xveldefault;
    f.xvelground = p.xvelground;
    f.jumpforce = p.jumpforce;
    f.grav = p.grav;
    f.maxyvel = p.maxyvel;
    f.springjumptimerdef = p.springjumptimerdef;
    f.superFlaps = p.passive == Passive::ChickenHop || p.passive == Passive::All;
    f.active = p.active;
    f.abilityReady = p.activecooldown <= 0;
    return f;
}

void Flyer::Step(const Keys& k, const Arena& a) {
    using namespace flight;
    const double H = a.H;
    Wrap(x, a.W);
    touchground = a.Solid(a.knight, x, y + 1);
    // Friction and the cap act before the push and the keys are added, so xx may end the frame
    // above maxxvel.
    xx *= touchground ? kGroundFriction : kAirFriction;
    forcexx *= kPushDecay;
    const double xvel = touchground ? xvelground : xveldefault;
    if (std::fabs(forcexx) <= kPushDeadZone) forcexx = 0;
    if (springjumptimer > 0) springjumptimer -= 1;
    if (dashtimer > 0) dashtimer -= 1;
    // The fall speed is eased toward its cap, not cut: at 20 with a cap of 10, a pull of 0.1 would
    // give 19.
    if (std::fabs(yy) > maxyvel) yy += (Sign(yy) * maxyvel - yy) * kSoftCapPull;
    if (std::fabs(xx) > maxxvel) xx = Sign(xx) * maxxvel;
    xx += forcexx;
    if (k.flap && !respawning)
        yy = (springjumptimer > 0 || y > H - kSuperFlapNearBottom) && superFlaps ? -jumpforce * kSuperFlap : -jumpforce;
    if (k.dir < 0) xx -= xvel;
    else if (k.dir > 0) xx += xvel;
    // Set before the ability is handled, so a dash goes the way pressed in this same frame.
    if (k.dir != 0) facing = k.dir;
    if (k.ability && !touchground && abilityReady) {
        abilityReady = false;
        if (active == Active::JoustSmash) {
            yy += kJoustSmashDive;
        } else if (active == Active::Dashing) {
            // This frame's push was already added to xx, so the dash starts to move the knight on
            // the next frame.
            forcexx = kDashPush * facing;
            dashtimer = kDashFrames;
            maxxvel = dashsavexxvel + kDashCapRise;
            yy = 0;
        } else if (active == Active::ValkyrieJump) {
            yy = -jumpforce * kValkyrieLeap;
        }
    }
    // Cancels the gravity added just below for as long as the dash lasts; afterwards the raised
    // speed cap goes back to its saved value.
    if (dashtimer > 0) yy -= grav;
    else maxxvel = dashsavexxvel;
    yy += grav;
    if (!respawning) {
        if (y < kCeiling) y = kCeiling;
        if (y < kTopPullBelow) yy += grav * kTopPull * (1 - y / kTopPullBelow);
    } else if (y > 0) {
        respawning = false;
    }
    // Sideways first, then up or down from the new x, so a diagonal move can't slip into a block's
    // corner.
    if (a.Solid(a.knight, x + xx, y)) {
        RestAgainst(a, a.knight, x, y, Sign(xx), 0, 1 << 20);
        xx = 0;
    }
    x += xx;
    if (a.Solid(a.knight, x, y + yy)) {
        RestAgainst(a, a.knight, x, y, 0, Sign(yy), 1 << 20);
        // Needs a fall of at least 1 px per frame: 0.9 floors to 0 and opens no super flap window,
        // nor does hitting a block from below.
        if (std::floor(yy) > 0) springjumptimer = springjumptimerdef;
        yy = 0;
    }
    y += yy;
}

Rider Rider::Of(const oEnemy& e, const oPlayer* p) {
    using namespace enemy_rules;
    Rider r;
    r.x = e.x;
    r.y = e.y;
    r.xx = e.xx;
    r.yy = e.yy;
    r.forcexx = e.forcexx;
    r.jumptimer = e.jumptimer;
    r.dir = e.dir;
    r.boss = e.Boss();
    const Personality k = e.personality.Which();
    // Lets the rider flap from the second height limit as well, see Step.
    r.high = k == Personality::Elite || (r.boss && k != Personality::Basic);
    r.inside = e.insidebounds;
    r.touchground = e.touchground;
    r.ghost = e.ghost;
    r.xveldefault = e.xveldefault;
    r.xvelground = e.xvelground;
    r.maxxvel = r.boss ? e.maxxvelboss : e.maxxvel;
    r.maxyvel = e.maxyvel;
    r.jumpforce = e.jumpforce;
    r.grav = e.grav;
    // The flap countdown in the air by personality, against the player where it is now.
    double rate = kBasicRate;
    if (p && k != Personality::Basic) {
        const bool notFarBelow = p->y - kFarBelow < e.y;
        const double gap = World::BoxDistance(e, *p);
        const double aside = std::fabs(p->x - e.x);
        if (k == Personality::Jouster)
            rate = gap < (r.boss ? kBossJousterReach : kJousterReach) && std::fabs(p->y - e.y) < kJousterHeightReach
                       ? kJousterCloseRate + (r.boss ? kJousterBossBonus : 0)
                       : kJousterRate;
        else if (k == Personality::Heighter) rate = notFarBelow ? kHeighterRate : kHeighterFarBelowRate;
        else if (k == Personality::Predator) rate = notFarBelow ? kPredatorRate : kPredatorFarBelowRate;
        else if (k == Personality::Elite) {
            if (notFarBelow)
                rate = gap < kEliteReach && aside < kEliteSideReach ? kEliteCloseRate + (r.boss ? kEliteBossBonus : 0)
                                                                    : kEliteRate;
            else rate = aside < kEliteUnderSide ? kEliteUnderRate : kEliteFarBelowRate;
        }
    }
    // Fixed for the whole forecast: Step doesn't see the player, so the rate isn't chosen again as
    // the two move.
    r.airRate = rate;
    return r;
}

void Rider::Step(const Arena& a) {
    using namespace flight;
    using namespace enemy_rules;
    const double H = a.H;
    touchground = a.Solid(a.knight, x, y + 1);
    xx *= touchground ? kGroundFriction : kAirFriction;
    const double xvel = touchground ? xvelground : xveldefault;
    forcexx *= kPushDecay;
    if (std::fabs(yy) > maxyvel) yy = Sign(yy) * maxyvel;
    if (std::fabs(xx) > maxxvel) xx = Sign(xx) * maxxvel;
    if (std::fabs(forcexx) <= kPushDeadZone) forcexx = 0;
    xx += xvel * dir + forcexx;
    // A boss gets half as much again of both steering and push: 0.4 becomes 0.6.
    if (boss) xx += (xvel * dir + forcexx) / 2;
    // Near the bottom it flaps whatever the countdown says; elsewhere the countdown must have run
    // out and the rider be low enough.
    if ((jumptimer <= 0 && (y > kFlapBelow || (high && y > kHighFlapBelow))) || y > H - kBottomFlap) {
        yy = -jumpforce;
        static const double mean = MeanFlapCountdown();
        jumptimer = mean;
    }
    // The countdown's speed sets the flap interval: 90 at 1.5 per frame runs out in 60 frames.
    if (touchground) jumptimer -= boss ? kBossGroundRate : kGroundRate;
    else jumptimer -= airRate;
    yy += grav;
    if (a.Solid(a.knight, x + xx, y)) {
        RestAgainst(a, a.knight, x, y, Sign(xx), 0, kBlockApproach);
        xx = 0;
        // While a push lasts the rider keeps its direction, and so does one still coming in from
        // the side.
        if (forcexx == 0 && inside) dir = -dir;
    }
    x += xx;
    if (a.Solid(a.knight, x, y + yy)) {
        RestAgainst(a, a.knight, x, y, 0, Sign(yy), kBlockApproach);
        yy = 0;
    }
    y += yy;
    // A rider starting beyond the margin would otherwise be wrapped to the opposite side before it
    // had come in.
    if (inside) Wrap(x, a.W);
    else if (x > 0 && x < a.W) inside = true;
}

// Positional, so the order must match Egg's fields.
Egg Egg::Of(const oEgg& e) { return Egg{e.x, e.y, e.xx, e.yy, e.timer, e.scale, e.grounded}; }

Box Egg::BoxAt(const Arena& a) const {
    return {x + a.egg.l * scale, y + a.egg.t * scale, x + a.egg.r * scale, y + a.egg.b * scale};
}

void Egg::Step(const Arena& a) {
    using namespace egg_rules;
    x = std::clamp(x, kSideMargin, a.W - kSideMargin);
    if (y > a.H - kLavaBounceAbove) yy = -kLavaBounceSpeed;
    const Box shape{a.egg.l * scale, a.egg.t * scale, a.egg.r * scale, a.egg.b * scale};
    // Hops need a block within reach below. The timer drops by 1 per step and is compared exactly,
    // so a hop fires on one frame at most.
    if (a.Solid(shape, x, y + kHopReach))
        for (const Hop& h : kHops)
            if (timer == h.timer) yy -= h.speed;
    timer -= 1;
    yy += kGravity;
    if (a.Solid(shape, x, y + yy)) {
        RestAgainst(a, shape, x, y, 0, Sign(yy), kBlockApproach);
        yy = 0;
    }
    y += yy;
    // Once grounded, the egg no longer moves sideways, even during a hop; nothing here clears the
    // flag.
    if (!grounded) {
        xx *= kAirFriction;
        if (a.Solid(shape, x + xx, y)) {
            RestAgainst(a, shape, x, y, Sign(xx), 0, kBlockApproach);
            xx = 0;
        } else {
            x += xx;
        }
        if (a.Solid(shape, x, y + 1)) grounded = true;
    }
}

}  // namespace botmodel
