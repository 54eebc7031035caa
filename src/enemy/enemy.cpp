#include "enemy/enemy.h"

#include <algorithm>
#include <cmath>

#include "arena/blocks.h"
#include "core/mathx.h"
#include "core/runtime.h"
#include "core/sprites.h"
#include "enemy/enemy_rules.h"
#include "fx/effects.h"
#include "player/flight_rules.h"
#include "player/knights.h"
#include "player/player.h"

using mathx::Sign;

using namespace enemy_rules;

void oEnemy::Create() {
    Runtime& r = *rt;
    mask_index = SPR(sKnightMask);
    personality = r.rng.Choose<const char*>({"basic", "basic", "jouster", "heighter", "predator"});
    dir = r.rng.Choose({-1, 1});
    RigInit(rig, x, y);
}

void oEnemy::Update() {
    Runtime& r = *rt;
    World& w = r.world;
    const double W = w.RoomWidth(), H = w.RoomHeight();
    const MatchState* g = r.match;
    const bool boss = Boss();

    // Ghosts follow the champion's fate.
    if (g && g->teamsbeaten == 9 && ghost) {
        int lives = g->knightlives[size_t(g->waveknightstart[size_t(g->wave)])];
        if (lives == 1 && !(personality == Personality::Predator)) personality = "predator";
        if (lives <= 0) {
            DieDust(*this);
            w.Destroy(this);
            return;
        }
    }
    // A boss trails smoke.
    if (boss) {
        smoketimer -= 1;
        if (smoketimer <= 0) {
            smoketimer = 5;
            auto* s = MakeEffect(r, x, y - 20, depth + 30, SPR(sGenericEvil));
            s->image_alpha = 0.7;
            s->rotate = 2;
            s->timer = 0;
            double sc = r.drawRng.Range(0.7, 1.0);
            s->image_xscale = s->image_yscale = sc;
        }
    }
    // The edge glow warns of a knight about to come in or to cross.
    if ((x < kEdgeGlowBand && (dir == -1 || !insidebounds)) ||
        (x > W - kEdgeGlowBand && (dir == 1 || !insidebounds)))
        bordershinealpha = std::min(boss ? kBossGlowMax : kGlowMax, bordershinealpha + kGlowStep);
    else
        bordershinealpha = std::max(0.0, bordershinealpha - kGlowStep);
    // Ground and friction; on the sinking floor the knight goes down with it.
    RideSinkingBlock(*this);
    touchground = SolidAt(*this, x, y + 1);
    if (touchground) {
        xx *= flight::kGroundFriction;
        xvel = xvelground;
    } else {
        xx *= flight::kAirFriction;
        xvel = xveldefault;
    }
    forcexx *= flight::kPushDecay;
    // Speed caps, hard both ways; a faded push stops for good.
    if (std::fabs(yy) > maxyvel) yy = Sign(yy) * maxyvel;
    if (std::fabs(xx) > maxxvel) xx = Sign(xx) * maxxvel;
    if (std::fabs(forcexx) <= flight::kPushDeadZone) forcexx = 0;
    // Always pressing forward.
    xx += xvel * dir + forcexx;
    if (boss) {
        xx += (xvel * dir + forcexx) / 2;
        maxxvel = maxxvelboss;
    }
    // The knight hunts the nearest player knight.
    oPlayer* player = NearestPlayerKnight(w, *this);
    const Personality kind = personality.Which();
    const bool hunter = kind == Personality::Predator || kind == Personality::Elite || boss;
    // Hunters turn toward a player well below; a boss flees the nearest higher one.
    if (hunter && player) {
        if (player->y - kFarBelow > y && std::fabs(player->x - x) > kHunterTurnSide) dir = int(Sign(player->x - x));
        if (boss) {
            double flee = kind == Personality::Elite ? kEliteBossFlee : kBossFlee;
            const oPlayer* above = player->y < y ? player : NearestKnightAbove(w, *this);
            if (above && std::fabs(above->x - x) < flee && x > 0 && x < W) dir = int(-Sign(above->x - x));
        }
        if (dir == 0) dir = 1;
    }
    // Flap when the countdown has run out low enough, and always just above the lava.
    bool high = kind == Personality::Elite || (boss && kind != Personality::Basic);
    if ((jumptimer <= 0 && (y > kFlapBelow || (high && y > kHighFlapBelow))) || y > H - kBottomFlap) {
        yy = -jumpforce;
        jumptimer = 60 * (kFlapSeconds + r.rng.ChooseFrom(kFlapPicks));
    }
    // The flap countdown: slow on the ground, in the air as the personality has it.
    if (touchground) {
        rig.feetcycle += rig.feetcyclespd * -dir;
        WalkingDust(*this, rig.feetcycle, xx);
        jumptimer -= boss ? kBossGroundRate : kGroundRate;
    } else {
        if (boss && y > H - kBossLowFrom) jumptimer -= (y - (H - kBossLowRef)) / kBossLowRef;
        const bool notFarBelow = player && player->y - kFarBelow < y;
        const double gap = player ? World::BoxDistance(*this, *player) : 0;
        double off = kBasicRate;
        if (kind == Personality::Basic) {
            off = kBasicRate;
        } else if (!player) {
            off = kBasicRate;
        } else if (kind == Personality::Jouster) {
            bool close = gap < (boss ? kBossJousterReach : kJousterReach) &&
                         std::fabs(player->y - y) < kJousterHeightReach;
            if (close && (!boss || y > kBossJoustBelow || !enemybosstouchsky)) {
                off = kJousterCloseRate + (boss ? kJousterBossBonus : 0);
                if (boss) {
                    if (y < kBossSkyTop) enemybosstouchsky = true;
                    if (y > kBossSkyClear) enemybosstouchsky = false;
                }
            } else {
                off = kJousterRate;
            }
        } else if (kind == Personality::Heighter) {
            off = notFarBelow ? kHeighterRate : kHeighterFarBelowRate;
        } else if (kind == Personality::Predator) {
            off = notFarBelow ? kPredatorRate : kPredatorFarBelowRate;
        } else if (kind == Personality::Elite) {
            if (notFarBelow) {
                if (gap < kEliteReach && std::fabs(player->x - x) < kEliteSideReach) {
                    off = kEliteCloseRate + (boss ? kEliteBossBonus : 0);
                    if (boss && gap < kEliteLungeReach) {
                        off += kEliteLungeBonus;
                        xx += (xvel * dir + forcexx) / 6;
                    }
                } else {
                    off = kEliteRate;
                }
            } else {
                off = std::fabs(player->x - x) < kEliteUnderSide ? kEliteUnderRate : kEliteFarBelowRate;
            }
        }
        jumptimer -= off;
    }
    yy += grav;
    // Horizontal move: a knight reverses at walls once inside and not pushed.
    if (SolidAt(*this, x + xx, y)) {
        StepToBlock(*this, Sign(xx), 0, kBlockApproach);
        xx = 0;
        if (forcexx == 0 && insidebounds) dir = -dir;
    }
    x += xx;
    // Vertical move and landings.
    if (SolidAt(*this, x, y + yy)) {
        StepToBlock(*this, 0, Sign(yy), kBlockApproach);
        if (yy >= 1) {
            r.audio->Play("snLand", 4, false, 0.6, r.drawRng.Range(0.7, 1.3));
            LandDust(*this);
            RigLandingDip(rig, yy, dir);
        }
        yy = 0;
    }
    y += yy;
    // Edges: a knight enters the arena before it wraps around.
    if (insidebounds) {
        WrapAround(x, rig, W);
    } else if (x > 0 && x < W) {
        insidebounds = true;
    }
    // The drawing follows.
    RigUpdate(rig, RigMotion{x, y, xx, yy, dir, touchground}, r.drawRng);
}

void oEnemy::Draw() {
    Runtime& r = *rt;
    Renderer& g = *r.gfx;
    if (!g.Active()) return;
    const double W = r.world.RoomWidth();
    // Once inside, the glow shows at both edges; before, at its own side only.
    bool leftSide = insidebounds || x <= 0, rightSide = insidebounds || x > 0;
    DrawSideGlow(g, 2, y, bordershinealpha, 0.3 * bordershinealpha, W, leftSide, rightSide);
    DrawKnightRig(g, rig, parts, dir, touchground);
    g.Sprite(SPR(sGUITitle), 0, x, y + 35, DrawParams{});
    DrawParams crest;
    crest.alpha = 0.58;
    crest.xscale = crest.yscale = 0.6;
    g.Sprite(SPR(sGUIShield), shield, x - 63, y + 35, crest);
    TextParams t;
    t.font = Font::Small;
    t.shadow = true;
    g.Text(x - 43, y + 27, enemyshortname, t);
}

void oEnemy::PointerPress() {
    // Debug: a click knocks the knight out, leaving three of its eggs.
    Runtime& r = *rt;
    if (!Globals::Set(r.g.debug)) return;
    if (!ghost)
        for (int i = 0; i < 3; ++i) DropEgg(r, x, y, enemynumber, Boss());
    DieDust(*this);
    r.world.Destroy(this);
}
