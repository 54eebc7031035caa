#include "debug/bot_pilot.h"

#include <algorithm>
#include <cmath>

#include "core/runtime.h"
#include "enemy/enemy.h"
#include "player/player.h"

using namespace botmodel;

namespace {
constexpr int kAhead = 30;        // frames looked ahead
constexpr int kReplanEvery = 3;   // frames a chosen way of flying is kept
constexpr double kAbove = 120;    // px: the height over a knight to hold before dropping onto it
constexpr double kKill = 1000, kEgg = 1400, kDeath = 20000, kBump = 40, kAbilityUse = 150;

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
            double dx = WrapDx(f.x, ax, arena_.W);
            double v = std::clamp(dx * 0.06 + axx, -10.0, 10.0);
            if (f.xx < v - 0.4) k.dir = 1;
            else if (f.xx > v + 0.4) k.dir = -1;
            break;
        }
        default: break;
    }
    const bool canFlap = t - lastFlap >= 2;
    double level = ay;
    if (quarry_.rider) {
        const double lv[] = {0, ay - kAbove, ay - kAbove - 90, ay - 50};
        if (plan.hold >= 1 && plan.hold <= 3) level = lv[plan.hold];
    } else {
        const double lv[] = {0, ay - 10, ay - 100, ay + 40};
        if (plan.hold >= 1 && plan.hold <= 3) level = lv[plan.hold];
    }
    level = std::clamp(level, -150.0, arena_.H - 60);
    if (plan.hold >= 1 && plan.hold <= 3) k.flap = canFlap && f.y > level && f.yy >= -1;
    else if (plan.hold == 4) k.flap = canFlap && f.yy > -5;
    // Never sink into the lava.
    if (f.y > arena_.H - 40 && f.yy > 0 && canFlap) k.flap = true;
    k.ability = plan.ability && t == 0;
    return k;
}

double Pilot::Score(const Plan& plan, double& best) const {
    (void)best;
    Flyer f = me_;
    int lastFlap = flappedLast_ ? -1 : -10;
    std::vector<char> alive(riders_.size(), 1), eggAlive(eggs_.size(), 1);
    double score = plan.ability ? -kAbilityUse : 0;
    for (int t = 0; t < kAhead; ++t) {
        const double decay = 1 - t / double(2 * kAhead);
        // The contact test comes first in the knight's update.
        if (f.y > arena_.H + 100) return score - kDeath * decay;
        const Box pb = arena_.KnightAt(f.x, f.y + 1);
        for (size_t i = 0; i < riders_.size(); ++i) {
            if (!alive[i]) continue;
            const Rider& r = tracks_[i][size_t(t)];
            const Box rb = arena_.KnightAt(r.x, r.y);
            if (!Overlap(pb, rb)) {
                // Passing under a higher knight is how lives are lost.
                if (r.y < f.y - 20 && BoxGap(pb, rb) < 50) score -= 30;
                continue;
            }
            const double d = r.y - f.y;
            if (d > threshold_) {
                score += kKill * decay;
                alive[i] = 0;
                f.yy = -f.jumpforce * 1.5;
                f.xx = 0;
            } else if (d < -threshold_) {
                return score - kDeath * decay;
            } else {
                score -= kBump;
                double push = f.x > r.x ? 1 : -1;
                f.forcexx = f.xx = push * 2;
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
                score += kEgg * decay;
                eggAlive[j] = 0;
            }
        }
    }
    // Where the look-ahead ends.
    const double ax = aimX_[kAhead], ay = aimY_[kAhead];
    bool quarryGone = (quarry_.rider && !alive[quarry_.index]) || (quarry_.egg && !eggAlive[quarry_.index]);
    if (!quarryGone) {
        double dx = std::fabs(WrapDx(f.x, ax, arena_.W));
        if (quarry_.rider) {
            score -= dx + std::fabs(f.y - (ay - kAbove));
            if (f.y > ay - 45) score -= 400;
        } else {
            score -= 2 * std::hypot(dx, f.y - ay);
        }
    }
    const Box pb = arena_.KnightAt(f.x, f.y);
    for (size_t i = 0; i < riders_.size(); ++i) {
        if (!alive[i]) continue;
        const Rider& r = tracks_[i][kAhead];
        const double d = r.y - f.y;
        if (d > 45) continue;
        double gap = BoxGap(pb, arena_.KnightAt(r.x, r.y));
        if (gap < 220) score -= (220 - gap) * (d < -40 ? 8 : 4);
    }
    if (f.y > arena_.H - 130) score -= (f.y - (arena_.H - 130)) * 3;
    return score;
}

Pilot::Quarry Pilot::Pick() const {
    Quarry q;
    double best = 1e18;
    for (size_t j = 0; j < eggs_.size(); ++j) {
        const Egg& e = eggs_[j];
        double reach = std::hypot(WrapDx(me_.x, e.x, arena_.W), e.y - me_.y) / 8 + 10;
        if (reach > e.timer - 5) continue;
        double cost = reach - 60;
        if (cost < best) {
            best = cost;
            q = Quarry{true, false, j, e.x, e.y};
        }
    }
    for (size_t i = 0; i < riders_.size(); ++i) {
        const Rider& r = riders_[i];
        double cost = std::fabs(WrapDx(me_.x, r.x, arena_.W)) / 8;
        if (r.y < me_.y + kAbove) cost += (me_.y + kAbove - r.y) / 4;
        if (!r.inside) cost += 20;
        if (cost < best) {
            best = cost;
            q = Quarry{false, true, i, r.x, r.y};
        }
    }
    return q;
}

Keys Pilot::Fly(Runtime& rt, const oPlayer& p) {
    arena_ = Arena::Read(rt);
    me_ = Flyer::Of(p);
    threshold_ = p.bumpthreshold;
    riders_.clear();
    rt.world.With<oEnemy>([&](oEnemy& e) { riders_.push_back(Rider::Of(e, &p, arena_)); });
    eggs_.clear();
    rt.world.With<oEgg>([&](oEgg& e) { eggs_.push_back(Egg::Of(e)); });

    if (++age_ >= kReplanEvery) {
        age_ = 0;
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
            eggTracks_[j].push_back(e);
            for (int t = 0; t < kAhead; ++t) {
                e.Step(arena_);
                eggTracks_[j].push_back(e);
            }
        }
        quarry_ = Pick();
        aimX_.assign(kAhead + 1, arena_.W / 2);
        aimY_.assign(kAhead + 1, 450 + kAbove);
        aimXX_.assign(kAhead + 1, 0);
        for (int t = 0; t <= kAhead; ++t) {
            if (quarry_.rider) {
                const Rider& r = tracks_[quarry_.index][size_t(t)];
                aimX_[size_t(t)] = r.x;
                aimY_[size_t(t)] = r.y;
                aimXX_[size_t(t)] = r.xx;
            } else if (quarry_.egg) {
                const Egg& e = eggTracks_[quarry_.index][size_t(t)];
                aimX_[size_t(t)] = e.x;
                aimY_[size_t(t)] = e.y;
            }
        }
        if (!quarry_.rider && !quarry_.egg) quarry_.rider = false;
        double best = -1e18, dummy = 0;
        Plan bestPlan = plan_;
        const bool abilityOk = me_.abilityReady && !me_.touchground && p.active != Active::Nothing;
        for (int steer = 0; steer < 4; ++steer)
            for (int hold = 0; hold < 5; ++hold)
                for (int ab = 0; ab < (abilityOk ? 2 : 1); ++ab) {
                    Plan plan{steer, hold, ab == 1};
                    double s = Score(plan, dummy);
                    if (s > best) {
                        best = s;
                        bestPlan = plan;
                    }
                }
        plan_ = bestPlan;
        planT_ = 0;
    } else {
        ++planT_;
    }
    // The plan's keys for now; its look-ahead began `planT_` frames ago, so
    // the quarry's track is read that many frames on.
    int t = std::min(planT_, kAhead - 1);
    Keys k = KeysAt(plan_, t, me_, flappedLast_ ? t - 1 : t - 10);
    if (planT_ > 0) k.ability = false;
    flappedLast_ = k.flap;
    return k;
}
