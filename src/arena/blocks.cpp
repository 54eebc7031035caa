#include "arena/blocks.h"

#include "core/runtime.h"
#include "core/sprites.h"
#include "fx/effects.h"

bool SolidAt(const Object& o, double px, double py) {
    return o.rt->world.CollideAt(o, px, py, Cls::oWall) != nullptr;
}

void StepToBlock(Object& o, double dx, double dy, int limit) {
    if (dx == 0 && dy == 0) return;
    for (int i = 0; i < limit && !SolidAt(o, o.x + dx, o.y + dy); ++i) {
        o.x += dx;
        o.y += dy;
    }
}

void oWall::Create() { SetSprite(SPR(sWall)); }

void oWall::MakeLowerFloor() {
    lowerfloor = true;
    visible = false;
}

void oWall::Update() {
    double W = rt->world.RoomWidth(), H = rt->world.RoomHeight();
    if (activated) {
        timer += 1;
        if (timer > 900) {
            if (lowerfloor) y += 0.5;
            else if (x < W / 2) x -= 0.5;
            else x += 0.5;
        }
    }
    if (y > H + 500 || x > W + 1000 || x < -1000) rt->world.Destroy(this);
}

void oPlat1::Create() {
    SetSprite(SPR(sPlat1));
    image_speed = 0;
}

void oPlat1::Update() {
    if (!activated) return;
    double H = rt->world.RoomHeight();
    if (timer > 900) {
        y += 0.5;
        if (y < H + 300) {
            timerlava -= 1;
            if (timerlava < 0) {
                Rng& r = rt->drawRng;
                timerlava = r.Random(30);
                // One draw per statement: the order of a call's arguments is up to the compiler.
                double bx = x + r.Range(-200, 200);
                double by = H - r.Random(20);
                auto* b = MakeEffect(*rt, bx, by, 200, SPR(sLavaBubble));
                b->image_speed = 0.2;
                b->playanimationanderase = true;
                b->fadeout = false;
                b->rumble = 0;
            }
        }
    }
    if (!(y > H + 500)) timer += 1;
}

namespace {
void DrawTrembling(Object& o, bool activated, double timer) {
    Runtime& rt = *o.rt;
    if (!rt.gfx->Active() || o.sprite_index < 0) return;
    double dx = 0, dy = 0;
    if (activated && timer > 600) {
        dx = rt.drawRng.Range(-4, 4);
        dy = rt.drawRng.Range(-4, 4);
    }
    DrawParams p;
    p.xscale = o.image_xscale;
    p.yscale = o.image_yscale;
    p.alpha = o.image_alpha;
    rt.gfx->Sprite(o.sprite_index, o.Frame(), o.x + dx, o.y + dy, p);
}
}  // namespace

void oPlat1::Draw() { DrawTrembling(*this, activated, timer); }

void oPlat2::Create() {
    SetSprite(SPR(sPlat2));
    image_speed = 0;
}

void oPlat2::Update() {
    if (!activated) return;
    timer += 1;
    if (timer > 900) {
        if (x < rt->world.RoomWidth() / 2) x -= 0.5;
        else x += 0.5;
        // A sliding ledge lifts the one enemy knight it runs into.
        if (Object* e = rt->world.CollideBox(BBox(), Cls::oEnemy)) e->y -= 10;
    }
}

void oPlat2::Draw() { DrawTrembling(*this, activated, timer); }

void oLava::Create() {
    SetSprite(SPR(sLava));
    image_speed = 0.2;
}

void ActivateUpperStage(Runtime& rt) {
    rt.world.With<oWall>([](oWall& w) { if (!w.lowerfloor) w.activated = true; });
    rt.world.With<oPlat2>([](oPlat2& p) { p.activated = true; });
}

void ActivateLowerStage(Runtime& rt) {
    rt.world.With<oWall>([](oWall& w) { if (w.lowerfloor) w.activated = true; });
    rt.world.With<oPlat1>([](oPlat1& p) { p.activated = true; });
}
