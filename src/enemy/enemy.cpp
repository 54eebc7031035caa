#include "enemy/enemy.h"

#include <algorithm>
#include <cmath>

#include "arena/blocks.h"
#include "core/mathx.h"
#include "core/runtime.h"
#include "core/sprites.h"
#include "player/player.h"
#include "fx/effects.h"

using mathx::Sign;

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

    // 1. Ghosts follow the champion's fate.
    if (g && g->teamsbeaten == 9 && ghost) {
        int lives = g->knightlives[size_t(g->waveknightstart[size_t(g->wave)])];
        if (lives == 1) personality = "predator";
        if (lives <= 0) {
            DieDust(*this);
            w.Destroy(this);
            return;
        }
    }
    // 2. A boss trails smoke.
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
    // 3. The edge glow warns of a knight about to come in or to cross.
    if ((x < 250 && (dir == -1 || !insidebounds)) || (x > W - 250 && (dir == 1 || !insidebounds)))
        bordershinealpha = std::min(boss ? 1.0 : 0.7, bordershinealpha + 0.04);
    else
        bordershinealpha = std::max(0.0, bordershinealpha - 0.04);
    // 4.
    touchground = SolidAt(*this, x, y + 1);
    if (touchground) {
        xx *= 3.0 / 4.0;
        xvel = xvelground;
    } else {
        xx *= 49.0 / 50.0;
        xvel = xveldefault;
    }
    forcexx *= 5.0 / 6.0;
    // 5.
    if (std::fabs(yy) > maxyvel) yy = Sign(yy) * maxyvel;
    if (std::fabs(xx) > maxxvel) xx = Sign(xx) * maxxvel;
    if (std::fabs(forcexx) <= 0.1) forcexx = 0;
    // 6. Always pressing forward.
    xx += xvel * dir + forcexx;
    if (boss) {
        xx += (xvel * dir + forcexx) / 2;
        maxxvel = maxxvelboss;
    }
    oPlayer* P = w.First<oPlayer>();
    const bool hunter = personality == "predator" || personality == "elite" || boss;
    // 7. Hunters turn toward a player well below; a boss flees a higher one.
    if (hunter && P) {
        if (P->y - 100 > y && std::fabs(P->x - x) > 50) dir = int(Sign(P->x - x));
        if (boss) {
            double flee = personality == "elite" ? 635 : 500;
            if (P->y < y && std::fabs(P->x - x) < flee && x > 0 && x < W) dir = int(-Sign(P->x - x));
        }
        if (dir == 0) dir = 1;
    }
    // 8. Flap.
    bool high = personality == "elite" || (boss && personality != "basic");
    if ((jumptimer <= 0 && (y > 250 || (high && y > 100))) || y > H - 100) {
        yy = -jumpforce;
        jumptimer = 60 * (0.3 + r.rng.Choose({0.25, 0.3, 0.4, 0.25, 0.3, 0.4, 0.5}));
    }
    // 9-10. The flap countdown.
    if (touchground) {
        rig.feetcycle += rig.feetcyclespd * -dir;
        WalkingDust(*this, rig.feetcycle, xx);
        jumptimer -= boss ? 1.5 : 0.3;
    } else {
        if (boss && y > H - 400) jumptimer -= (y - (H - 250)) / 250;
        const bool notFarBelow = P && P->y - 100 < y;
        const double gap = P ? World::BoxDistance(*this, *P) : 0;
        double off = 1;
        if (personality == "basic") {
            off = 1;
        } else if (!P) {
            off = 1;
        } else if (personality == "jouster") {
            bool close = gap < (boss ? 330 : 450) && std::fabs(P->y - y) < 250;
            if (close && (!boss || y > 500 || !enemybosstouchsky)) {
                off = 2.4 + (boss ? 0.7 : 0);
                if (boss) {
                    if (y < 140) enemybosstouchsky = true;
                    if (y > 600) enemybosstouchsky = false;
                }
            } else {
                off = 0.9;
            }
        } else if (personality == "heighter") {
            off = notFarBelow ? 1.65 : 0.8;
        } else if (personality == "predator") {
            off = notFarBelow ? 1.85 : 0.3;
        } else if (personality == "elite") {
            if (notFarBelow) {
                if (gap < 400 && std::fabs(P->x - x) < 450) {
                    off = 3 + (boss ? 0.5 : 0);
                    if (boss && gap < 160) {
                        off += 1;
                        xx += (xvel * dir + forcexx) / 6;
                    }
                } else {
                    off = 1.5;
                }
            } else {
                off = std::fabs(P->x - x) < 200 ? 0.15 : 0.8;
            }
        }
        jumptimer -= off;
    }
    // 11.
    yy += grav;
    // 12. Horizontal move: a knight reverses at walls once inside and not pushed.
    if (SolidAt(*this, x + xx, y)) {
        StepToBlock(*this, Sign(xx), 0, 150);
        xx = 0;
        if (forcexx == 0 && insidebounds) dir = -dir;
    }
    x += xx;
    // 13. Vertical move and landings.
    if (SolidAt(*this, x, y + yy)) {
        StepToBlock(*this, 0, Sign(yy), 150);
        if (yy >= 1) {
            r.audio->Play("snLand", 4, false, 0.6, r.drawRng.Range(0.7, 1.3));
            LandDust(*this);
            RigLandingDip(rig, yy, dir);
        }
        yy = 0;
    }
    y += yy;
    // 14. Edges: wrap once inside; enter first.
    if (insidebounds) {
        WrapAround(x, rig, W);
    } else if (x > 0 && x < W) {
        insidebounds = true;
    }
    // 15.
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
