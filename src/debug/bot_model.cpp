#include "debug/bot_model.h"

#include <algorithm>
#include <cmath>

#include "arena/blocks.h"
#include "core/runtime.h"
#include "core/sprites.h"
#include "enemy/enemy.h"
#include "player/player.h"

namespace botmodel {

namespace {
double Sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

Box Around(const Object& o) {
    Box b = o.BoxAt(0, 0);
    return b;
}
}  // namespace

Arena Arena::Read(Runtime& rt) {
    Arena a;
    a.W = rt.world.RoomWidth();
    a.H = rt.world.RoomHeight();
    rt.world.With<oWall>([&](oWall& w) { a.walls.push_back(w.BBox()); });
    if (oPlayer* p = rt.world.First<oPlayer>()) a.knight = Around(*p);
    const SpriteInfo& s = Sprites().Get(SPR(sEgg));
    a.egg = {double(s.bl - s.xorig), double(s.bt - s.yorig), double(s.br - s.xorig), double(s.bb - s.yorig)};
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
    const double span = W + 120;  // knights wrap 60 px beyond each edge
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
    f.respawning = p.respawningoutofbounds;
    f.touchground = p.touchground;
    f.xveldefault = p.xveldefault;
    f.xvelground = p.xvelground;
    f.jumpforce = p.jumpforce;
    f.grav = p.grav;
    f.maxyvel = p.maxyvel;
    f.superFlaps = p.passive == Passive::ChickenHop || p.passive == Passive::All;
    f.active = p.active;
    f.abilityReady = p.activecooldown <= 0;
    return f;
}

void Flyer::Step(const Keys& k, const Arena& a) {
    const double H = a.H;
    if (x > a.W + 60) x = -60;
    else if (x < -60) x = a.W + 60;
    touchground = a.Solid(a.knight, x, y + 1);
    xx *= touchground ? 3.0 / 4.0 : 49.0 / 50.0;
    forcexx *= 5.0 / 6.0;
    const double xvel = touchground ? xvelground : xveldefault;
    if (std::fabs(forcexx) <= 0.1) forcexx = 0;
    if (springjumptimer > 0) springjumptimer -= 1;
    if (dashtimer > 0) dashtimer -= 1;
    if (std::fabs(yy) > maxyvel) yy += (Sign(yy) * maxyvel - yy) * 0.4;
    if (std::fabs(xx) > maxxvel) xx = Sign(xx) * maxxvel;
    xx += forcexx;
    if (k.flap && !respawning) yy = (springjumptimer > 0 || y > H - 50) && superFlaps ? -jumpforce * 2.7 : -jumpforce;
    if (k.dir < 0) xx -= xvel;
    else if (k.dir > 0) xx += xvel;
    if (k.ability && !touchground && abilityReady) {
        abilityReady = false;
        if (active == Active::JoustSmash) {
            yy += 30;
        } else if (active == Active::Dashing) {
            forcexx = 13 * (k.dir < 0 ? -1 : 1);
            dashtimer = 15;
            dashsavexxvel = maxxvel;
            maxxvel += 7;
            yy = 0;
        } else if (active == Active::ValkyrieJump) {
            yy = -jumpforce * 4;
        }
    }
    if (dashtimer > 0) yy -= grav;
    else maxxvel = dashsavexxvel;
    yy += grav;
    if (!respawning) {
        if (y < -200) y = -200;
        if (y < 200) yy += grav * 6 * (1 - y / 200);
    } else if (y > 0) {
        respawning = false;
    }
    if (a.Solid(a.knight, x + xx, y)) xx = 0;
    x += xx;
    if (a.Solid(a.knight, x, y + yy)) {
        // Come to rest against the block, as the knight does pixel by pixel.
        double s = Sign(yy);
        int n = 0;
        while (n++ < 200 && !a.Solid(a.knight, x, y + s)) y += s;
        if (std::floor(yy) > 0) springjumptimer = 8;
        yy = 0;
    }
    y += yy;
}

Rider Rider::Of(const oEnemy& e, const oPlayer* p, const Arena& a) {
    Rider r;
    r.x = e.x;
    r.y = e.y;
    r.xx = e.xx;
    r.yy = e.yy;
    r.forcexx = e.forcexx;
    r.jumptimer = e.jumptimer;
    r.dir = e.dir;
    r.boss = e.Boss();
    r.high = e.personality == "elite" || (r.boss && e.personality != "basic");
    r.inside = e.insidebounds;
    r.touchground = e.touchground;
    r.ghost = e.ghost;
    r.number = e.enemynumber;
    // The flap countdown in the air by personality, as it is against the
    // player where it is now.
    const std::string& k = e.personality;
    double off = 1;
    if (p && k != "basic") {
        const bool notFarBelow = p->y - 100 < e.y;
        const double gap = World::BoxDistance(e, *p);
        if (k == "jouster") off = gap < (r.boss ? 330 : 450) && std::fabs(p->y - e.y) < 250 ? 2.4 + (r.boss ? 0.7 : 0) : 0.9;
        else if (k == "heighter") off = notFarBelow ? 1.65 : 0.8;
        else if (k == "predator") off = notFarBelow ? 1.85 : 0.3;
        else if (k == "elite") {
            if (notFarBelow) off = gap < 400 && std::fabs(p->x - e.x) < 450 ? 3 + (r.boss ? 0.5 : 0) : 1.5;
            else off = std::fabs(p->x - e.x) < 200 ? 0.15 : 0.8;
        }
    }
    r.offAir = off;
    (void)a;
    return r;
}

void Rider::Step(const Arena& a) {
    const double H = a.H;
    touchground = a.Solid(a.knight, x, y + 1);
    xx *= touchground ? 3.0 / 4.0 : 49.0 / 50.0;
    const double xvel = touchground ? 2 : 0.15;
    forcexx *= 5.0 / 6.0;
    const double maxyvel = 13, maxxvel = boss ? 12 : 10;
    if (std::fabs(yy) > maxyvel) yy = Sign(yy) * maxyvel;
    if (std::fabs(xx) > maxxvel) xx = Sign(xx) * maxxvel;
    if (std::fabs(forcexx) <= 0.1) forcexx = 0;
    xx += xvel * dir + forcexx;
    if (boss) xx += (xvel * dir + forcexx) / 2;
    if ((jumptimer <= 0 && (y > 250 || (high && y > 100))) || y > H - 100) {
        yy = -9;
        jumptimer = 38;  // the mean of the random countdowns
    }
    if (touchground) jumptimer -= boss ? 1.5 : 0.3;
    else jumptimer -= offAir;
    yy += 0.45;
    if (a.Solid(a.knight, x + xx, y)) {
        xx = 0;
        if (forcexx == 0 && inside) dir = -dir;
    }
    x += xx;
    if (a.Solid(a.knight, x, y + yy)) {
        double s = Sign(yy);
        int n = 0;
        while (n++ < 150 && !a.Solid(a.knight, x, y + s)) y += s;
        yy = 0;
    }
    y += yy;
    if (inside) {
        if (x > a.W + 60) x = -60;
        else if (x < -60) x = a.W + 60;
    } else if (x > 0 && x < a.W) {
        inside = true;
    }
}

Egg Egg::Of(const oEgg& e) {
    return Egg{e.x, e.y, e.xx, e.yy, e.timer, e.scale, e.grounded};
}

Box Egg::BoxAt(const Arena& a) const {
    return {x + a.egg.l * scale, y + a.egg.t * scale, x + a.egg.r * scale, y + a.egg.b * scale};
}

void Egg::Step(const Arena& a) {
    const double H = a.H;
    x = std::clamp(x, 80.0, a.W - 80);
    if (y > H - 20) yy = -15;
    Box shape{a.egg.l * scale, a.egg.t * scale, a.egg.r * scale, a.egg.b * scale};
    timer -= 1;
    yy += 0.45;
    if (a.Solid(shape, x, y + yy)) {
        double s = Sign(yy);
        int n = 0;
        while (n++ < 100 && !a.Solid(shape, x, y + s)) y += s;
        yy = 0;
    }
    y += yy;
    if (!grounded) {
        xx *= 19.0 / 20.0;
        if (a.Solid(shape, x + xx, y)) xx = 0;
        else x += xx;
        if (a.Solid(shape, x, y + 1)) grounded = true;
    }
}

}  // namespace botmodel
