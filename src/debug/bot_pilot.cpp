#include "debug/bot_pilot.h"

#include <algorithm>
#include <cmath>

#include "core/runtime.h"
#include "enemy/enemy.h"
#include "player/flight_rules.h"
#include "player/joust.h"
#include "player/player.h"

using namespace botmodel;

namespace {
// The look-ahead.
constexpr int kAhead = 30;       // frames looked ahead
constexpr int kReplanEvery = 3;  // frames a chosen way of flying is kept
constexpr int kFlapEvery = 2;    // frames: a flap needs the key up again in between

// Heights to hold, in px, by the plan's `hold`: over a knight (to drop onto
// it), higher, and lower (the drop itself); at an egg, over it and under it.
constexpr double kAbove = 120, kHigher = 90, kDrop = 50;
constexpr double kEggOver = 10, kEggHigher = 100, kEggUnder = 40;
constexpr double kTopmost = -150;         // never aim higher than this
constexpr double kLowest = 60;            // never aim lower than this over the bottom edge
constexpr double kLavaFlapAbove = 40;     // this close over the bottom edge, always flap
constexpr double kHoldRising = -1;        // px/frame: holding a height, flap once no longer rising faster
constexpr double kClimbRising = -5;       // px/frame: climbing, flap again once rising slower
// Steering toward the quarry: the wanted speed is its speed plus this share
// of the distance per frame; within this much of it, no key.
constexpr double kSteerGain = 0.06, kSteerSlack = 0.4;

// Scores of a way of flying.
constexpr double kKill = 1000, kEgg = 1400, kDeath = 20000, kBump = 40, kAbilityUse = 150;
constexpr double kUnderneath = 30;         // each frame close under a higher knight
constexpr double kUnderGap = 50, kUnderBy = 20;  // px: "close", and how much higher
constexpr double kNotAboveQuarry = 400;    // ending not clearly over the knight hunted
constexpr double kClearlyAbove = 45;       // px
constexpr double kThreatReach = 220;       // px: knights at least level this close at the end
constexpr double kThreatLevel = 4, kThreatHigher = 8;  // per px closer, level / higher by the threshold
constexpr double kLowArea = 130, kLowCost = 3;  // px over the bottom edge, and per px lower
constexpr double kEggDistance = 2;         // per px still to go to the egg hunted

// Choosing the quarry, in frames of flight.
constexpr double kFlightSpeed = 8;      // px/frame, roughly
constexpr double kEggMargin = 5, kEggStart = 10;  // frames to spare before it cracks; to get going
constexpr double kEggFirst = 60;        // frames: an egg counts as this much nearer than a knight
constexpr double kClimbCost = 4;        // px of climbing per frame
constexpr double kEnteringCost = 20;    // frames: a knight still coming in from the side
constexpr double kIdleY = 450;          // with nothing to hunt, wait this high, mid-arena
constexpr double kEggGrabUrgent = 120;  // frames: an egg this close to cracking is grabbed with the others

double BoxGap(const Box& a, const Box& b) {
    double dx = std::max({0.0, b.l - a.r, a.l - b.r});
    double dy = std::max({0.0, b.t - a.b, a.t - b.b});
    return std::hypot(dx, dy);
}
}  // namespace

Keys Pilot::KeysAt(const Plan& plan, int t, const Flyer& f, int lastFlap) const {
    Keys k;
    const double ax = aimX_[size_t(t)], ay = aimY_[size_t(t)], axx = aimXX_[size_t(t)];
    switch (plan.steer) {
        case 1: k.dir = -1; break;
        case 2: k.dir = 1; break;
        case 3: {
            const double dx = WrapDx(f.x, ax, arena_.W);
            const double v = std::clamp(dx * kSteerGain + axx, -f.maxxvel, f.maxxvel);
            if (f.xx < v - kSteerSlack) k.dir = 1;
            else if (f.xx > v + kSteerSlack) k.dir = -1;
            break;
        }
        default: break;
    }
    const bool canFlap = t - lastFlap >= kFlapEvery;
    const bool holding = plan.hold >= 1 && plan.hold <= 3;
    if (holding) {
        const double rider[] = {0, ay - kAbove, ay - kAbove - kHigher, ay - kDrop};
        const double egg[] = {0, ay - kEggOver, ay - kEggHigher, ay + kEggUnder};
        const double level = std::clamp(quarry_.egg ? egg[plan.hold] : rider[plan.hold], kTopmost, arena_.H - kLowest);
        k.flap = canFlap && f.y > level && f.yy >= kHoldRising;
    } else if (plan.hold == 4) {
        k.flap = canFlap && f.yy > kClimbRising;
    }
    if (f.y > arena_.H - kLavaFlapAbove && f.yy > 0 && canFlap) k.flap = true;
    k.ability = plan.ability && t == 0;
    return k;
}

double Pilot::Score(const Plan& plan) const {
    Flyer f = me_;
    int lastFlap = flappedLast_ ? -1 : -kFlapEvery;
    std::vector<char> alive(riders_.size(), 1), eggAlive(eggs_.size(), 1);
    double score = plan.ability ? -kAbilityUse : 0;
    for (int t = 0; t < kAhead; ++t) {
        // What happens sooner is surer, and counts more.
        const double sure = 1 - t / double(2 * kAhead);
        // The lava and the contact come first in the knight's update.
        if (f.y > arena_.H + flight::kLavaDepth) return score - kDeath * sure;
        const Box pb = arena_.KnightAt(f.x, f.y + 1);
        for (size_t i = 0; i < riders_.size(); ++i) {
            if (!alive[i]) continue;
            const Rider& r = tracks_[i][size_t(t)];
            const Box rb = arena_.KnightAt(r.x, r.y);
            if (!Overlap(pb, rb)) {
                // Passing close under a higher knight is how lives are lost.
                if (r.y < f.y - kUnderBy && BoxGap(pb, rb) < kUnderGap) score -= kUnderneath;
                continue;
            }
            const double d = r.y - f.y;
            if (d > threshold_) {
                score += kKill * sure;
                alive[i] = 0;
                f.yy = -f.jumpforce * kJoustBounce;
                f.xx = 0;
            } else if (d < -threshold_) {
                return score - kDeath * sure;
            } else {
                score -= kBump;
                f.forcexx = f.xx = (f.x > r.x ? 1 : -1) * kBumpPush;
            }
            break;
        }
        Keys k = KeysAt(plan, t, f, lastFlap);
        if (k.flap) lastFlap = t;
        f.Step(k, arena_);
        const Box me = arena_.KnightAt(f.x, f.y);
        for (size_t j = 0; j < eggs_.size(); ++j) {
            if (!eggAlive[j] || eggTracks_[j][size_t(t)].timer <= 0) continue;
            if (Overlap(me, eggTracks_[j][size_t(t)].BoxAt(arena_))) {
                score += kEgg * sure;
                eggAlive[j] = 0;
            }
        }
    }
    // Where the look-ahead ends: over the knight hunted, at the egg hunted.
    const double ax = aimX_[kAhead], ay = aimY_[kAhead];
    const bool gone = (quarry_.rider && !alive[quarry_.index]) || (quarry_.egg && !eggAlive[quarry_.index]);
    if (!gone) {
        const double dx = std::fabs(WrapDx(f.x, ax, arena_.W));
        if (quarry_.egg) {
            score -= kEggDistance * std::hypot(dx, f.y - ay);
        } else {
            score -= dx + std::fabs(f.y - (ay - kAbove));
            if (quarry_.rider && f.y > ay - kClearlyAbove) score -= kNotAboveQuarry;
        }
    }
    // Away from knights that are level or higher, and out of the lava.
    const Box pb = arena_.KnightAt(f.x, f.y);
    for (size_t i = 0; i < riders_.size(); ++i) {
        if (!alive[i]) continue;
        const Rider& r = tracks_[i][kAhead];
        const double d = r.y - f.y;
        if (d > kClearlyAbove) continue;
        const double gap = BoxGap(pb, arena_.KnightAt(r.x, r.y));
        if (gap < kThreatReach) score -= (kThreatReach - gap) * (d < -threshold_ ? kThreatHigher : kThreatLevel);
    }
    if (f.y > arena_.H - kLowArea) score -= (f.y - (arena_.H - kLowArea)) * kLowCost;
    return score;
}

Pilot::Quarry Pilot::Pick() const {
    Quarry q;
    double best = 1e18;
    for (size_t j = 0; j < eggs_.size(); ++j) {
        const Egg& e = eggs_[j];
        const double reach = std::hypot(WrapDx(me_.x, e.x, arena_.W), e.y - me_.y) / kFlightSpeed + kEggStart;
        if (reach > e.timer - kEggMargin) continue;
        if (reach - kEggFirst < best) {
            best = reach - kEggFirst;
            q = Quarry{true, false, j};
        }
    }
    for (size_t i = 0; i < riders_.size(); ++i) {
        const Rider& r = riders_[i];
        double cost = std::fabs(WrapDx(me_.x, r.x, arena_.W)) / kFlightSpeed;
        if (r.y < me_.y + kAbove) cost += (me_.y + kAbove - r.y) / kClimbCost;
        if (!r.inside) cost += kEnteringCost;
        if (cost < best) {
            best = cost;
            q = Quarry{false, true, i};
        }
    }
    return q;
}

void Pilot::Forecast() {
    tracks_.assign(riders_.size(), {});
    for (size_t i = 0; i < riders_.size(); ++i) {
        Rider r = riders_[i];
        tracks_[i].reserve(kAhead + 1);
        tracks_[i].push_back(r);
        for (int t = 0; t < kAhead; ++t) {
            r.Step(arena_);
            tracks_[i].push_back(r);
        }
    }
    eggTracks_.assign(eggs_.size(), {});
    for (size_t j = 0; j < eggs_.size(); ++j) {
        Egg e = eggs_[j];
        eggTracks_[j].reserve(kAhead + 1);
        eggTracks_[j].push_back(e);
        for (int t = 0; t < kAhead; ++t) {
            e.Step(arena_);
            eggTracks_[j].push_back(e);
        }
    }
    quarry_ = Pick();
    aimX_.assign(kAhead + 1, arena_.W / 2);
    aimY_.assign(kAhead + 1, kIdleY + kAbove);
    aimXX_.assign(kAhead + 1, 0);
    for (size_t t = 0; t <= size_t(kAhead); ++t) {
        if (quarry_.rider) {
            const Rider& r = tracks_[quarry_.index][t];
            aimX_[t] = r.x;
            aimY_[t] = r.y;
            aimXX_[t] = r.xx;
        } else if (quarry_.egg) {
            const Egg& e = eggTracks_[quarry_.index][t];
            aimX_[t] = e.x;
            aimY_[t] = e.y;
        }
    }
}

void Pilot::Choose(const oPlayer& p) {
    double best = -1e18;
    Plan bestPlan = plan_;
    // The actives that move the knight are tried in the look-ahead; the
    // others have rules of their own below.
    const bool ready = me_.abilityReady && !me_.touchground;
    const bool moving = p.active == Active::JoustSmash || p.active == Active::Dashing ||
                        p.active == Active::ValkyrieJump;
    for (int steer = 0; steer < 4; ++steer)
        for (int hold = 0; hold < 5; ++hold)
            for (int ab = 0; ab < (ready && moving ? 2 : 1); ++ab) {
                Plan plan{steer, hold, ab == 1};
                const double s = Score(plan);
                if (s > best) {
                    best = s;
                    bestPlan = plan;
                }
            }
    plan_ = bestPlan;
    if (ready && p.active == Active::EggGrab) {
        // Every egg at once: worth it for two, or for one about to crack.
        int urgent = 0;
        for (const Egg& e : eggs_) urgent += e.timer < kEggGrabUrgent;
        plan_.ability = eggs_.size() >= 2 || urgent > 0;
    } else if (ready && p.active == Active::PredatorFall) {
        // The way out from above when every way of flying ends in a lost life.
        plan_.ability = best < -kDeath / 2;
    }
}

Keys Pilot::Fly(Runtime& rt, const oPlayer& p) {
    arena_ = Arena::Read(rt);
    me_ = Flyer::Of(p);
    threshold_ = p.bumpthreshold;
    riders_.clear();
    rt.world.With<oEnemy>([&](oEnemy& e) { riders_.push_back(Rider::Of(e, &p)); });
    eggs_.clear();
    rt.world.With<oEgg>([&](oEgg& e) { eggs_.push_back(Egg::Of(e)); });
    if (++age_ >= kReplanEvery) {
        age_ = 0;
        planT_ = 0;
        Forecast();
        Choose(p);
    } else {
        ++planT_;
    }
    // The plan's keys for now; its look-ahead began `planT_` frames ago, so
    // the quarry's track is read that many frames on.
    const int t = std::min(planT_, kAhead - 1);
    Keys k = KeysAt(plan_, t, me_, flappedLast_ ? t - 1 : t - kFlapEvery);
    if (planT_ > 0) k.ability = false;
    flappedLast_ = k.flap;
    return k;
}
