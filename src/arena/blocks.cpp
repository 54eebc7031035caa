#include "arena/blocks.h"

#include <algorithm>

#include "core/runtime.h"
#include "core/sprites.h"
#include "core/tiles.h"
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

namespace {
// The collapse speed, pixels per frame, and the frames after activation before moving.
constexpr double kCollapseStep = 0.5;
constexpr double kCollapseAfter = 900;
}  // namespace

double SlideDirection(const Object& o) {
    // A ledge's block is placed by its left edge and its picture by its centre:
    // both decide by the centre of their box, so that the two always leave together.
    const Box b = o.BBox();
    return (b.l + b.r) / 2 < o.rt->world.RoomWidth() / 2 ? -1 : 1;
}

namespace {
// The ride, once some block has sunk this frame (apart: the knights ask
// every frame, and mostly no block has). In touch before the block went
// down: within a pixel of its old place.
[[gnu::noinline]] void RideSunkBlock(Object& o) {
    double drop = 0;
    o.rt->world.With<oWall>([&](oWall& b) {
        if (b.sank > 0 && Overlap(o.BoxAt(o.x, o.y + 1 + b.sank), b.BBox())) drop = std::max(drop, b.sank);
    });
    if (drop <= 0) return;
    // Inside a block already, or held up by another block as well: it stays where it is.
    if (SolidAt(o, o.x, o.y) || SolidAt(o, o.x, o.y + drop)) return;
    o.y += drop;
}
}  // namespace

void RideSinkingBlock(Object& o) {
    // Asked first: mostly no block sank, and then nothing else needs asking
    // (the collision tests of the ride have no effect of their own).
    if (o.rt->world.Any<oWall>([](const oWall& b) { return b.sank > 0; })) RideSunkBlock(o);
}

void oWall::Create() { SetSprite(SPR(sWall)); }

void oWall::MakeLowerFloor() {
    lowerfloor = true;
    visible = false;
}

void oWall::Update() {
    double W = rt->world.RoomWidth(), H = rt->world.RoomHeight();
    sank = 0;
    if (activated) {
        timer += 1;
        if (timer > kCollapseAfter) {
            if (lowerfloor) {
                y += kCollapseStep;
                sank = kCollapseStep;
            } else {
                x += kCollapseStep * SlideDirection(*this);
            }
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
    if (timer > kCollapseAfter) {
        y += kCollapseStep;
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
    if (timer > kCollapseAfter) {
        x += kCollapseStep * SlideDirection(*this);
        // A sliding ledge lifts the one enemy knight it runs into.
        if (Object* e = rt->world.CollideBox(BBox(), Cls::oEnemy)) e->y -= 10;
    }
}

void oPlat2::Draw() { DrawTrembling(*this, activated, timer); }

void oLava::Create() {
    SetSprite(SPR(sLava));
    image_speed = 0.2;
}

void oLava::Draw() {
    Renderer& g = *rt->gfx;
    if (!g.Active() || sprite_index < 0) return;
    const View& v = rt->world.view;
    const SpriteInfo& s = Sprites().Get(sprite_index);
    const double W = rt->world.RoomWidth();
    // This tile's own stretch of the strip, and beyond the arena for the outermost.
    double left = x, right = x + s.w;
    if (x - s.w < 0) left = std::min(left, v.l);
    if (x + 2 * s.w > W) right = std::max(right, v.l + v.w);
    static std::vector<Tile> tiles;  // kept: a frame's lava allocates nothing
    CoverSpan(x, s.w, left, right, g.OutputWidth() / v.w, v.l, tiles);
    for (const Tile& t : tiles) {
        if (t.x + t.w <= v.l || t.x >= v.l + v.w) continue;
        DrawParams p;
        p.xscale = t.w / s.w;
        p.alpha = image_alpha;
        g.Sprite(sprite_index, Frame(), t.x + s.xorig * p.xscale, y, p);
    }
}

void ActivateUpperStage(Runtime& rt) {
    rt.world.With<oWall>([](oWall& w) { if (!w.lowerfloor) w.activated = true; });
    rt.world.With<oPlat2>([](oPlat2& p) { p.activated = true; });
}

void ActivateLowerStage(Runtime& rt) {
    rt.world.With<oWall>([](oWall& w) { if (w.lowerfloor) w.activated = true; });
    rt.world.With<oPlat1>([](oPlat1& p) { p.activated = true; });
}
