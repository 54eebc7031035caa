#include "scene/dressing.h"

#include <algorithm>
#include <vector>

#include "core/runtime.h"
#include "core/sprites.h"
#include "core/tiles.h"
#include "fx/effects.h"
#include "player/player.h"

namespace {
// A cloud layer: its image side by side across the whole view, one tile
// centred on `centre`, each tile on whole device pixels where the next begins.
void DrawCloudLayer(Renderer& g, int spr, int frame, double centre, double top, const View& v) {
    const SpriteInfo& s = Sprites().Get(spr);
    const double devicePerWorld = g.OutputWidth() / v.w;
    static std::vector<Tile> tiles = [] {  // kept: a frame's clouds allocate nothing
        std::vector<Tile> room;
        room.reserve(8);  // a layer is wider than half the widest view: three tiles at most
        return room;
    }();
    CoverSpan(centre - s.xorig, s.w, v.l, v.l + v.w, devicePerWorld, v.l, tiles);
    for (const Tile& t : tiles) {
        DrawParams p;
        p.xscale = t.w / s.w;
        g.Sprite(spr, frame, t.x + s.xorig * p.xscale, top, p);
    }
}
}  // namespace

void oFondoBg::Draw() {
    Runtime& r = *rt;
    const View& v = r.world.view;
    const double W = r.world.RoomWidth();
    double cx = W / 2 + (v.l + v.w / 2 - W / 2) * 0.8;
    double top = v.t;
    const int spr = SPR(sFondoBG);
    if (r.gfx->Active()) {
        // The sky is stretched a little so that it also covers the arena's
        // full width when the view shows all of it.
        DrawParams sky;
        sky.xscale = 1.25;
        sky.yscale = std::max(1.0, v.h / Sprites().Get(spr).h);
        r.gfx->Sprite(spr, 0, cx, top, sky);
        DrawCloudLayer(*r.gfx, spr, 1, cx + cloud1, top, v);
        DrawCloudLayer(*r.gfx, spr, 2, cx + cloud2, top, v);
    }
    // The clouds move in the draw, on purpose: they keep drifting while the
    // game is paused.
    cloud1 += 0.5;
    if (cloud1 > 2050) cloud1 = 1;
    cloud2 -= 0.7;
    if (cloud2 < 0) cloud2 = 2049;
}

void oFondoGlow::Create() { SetSprite(SPR(sFondoGlow)); }

void oFondoGlow::Update() {
    const View& v = rt->world.view;
    x = v.l + (208 - v.l) * 0.5;
    y = v.t + 160;
}

void oFondoGlow::Draw() {
    Renderer& g = *rt->gfx;
    g.SetBlend(Blend::Add);
    DrawParams p;
    p.alpha = 0.3;
    g.Sprite(sprite_index, Frame(), x, y, p);
    g.SetBlend(Blend::Normal);
}

void oFondo::Create() {
    SetSprite(SPR(sFondo));
    image_speed = 0;
}

void oFondo2::Create() {
    SetSprite(SPR(sFondo2));
    image_speed = 0;
}

void oCrowd::Look(int sprite, double factor) {
    SetSprite(sprite);
    image_speed *= factor;
}

void oCrowd::Create() {
    cheer = true;
    number = 9;
    cheertimer = rt->drawRng.Range(1, 60);
    Look(SPR(sCrowd1), 0.1);
}

void oCrowd19::Create() {
    oCrowd::Create();
    cheer = false;
    Look(SPR(sCrowd19), 0.1);
}

void oCrowd27::Create() {
    oCrowd::Create();
    cheer = false;
    Look(SPR(sCrowd27), 0.3);
    image_index = rt->drawRng.Random(2);
}

void oCrowd::Update() {
    if (!cheer) return;
    cheertimer -= 1;
    if (cheertimer <= 0) cheertimer = 50;
}

void oCrowd::Draw() {
    if (!rt->gfx->Active()) return;
    const MatchState* g = rt->match;
    if (!g || g->teamsbeaten < number) return;
    if (!cheer) {
        DrawSelf();
        return;
    }
    // Ten frames squashed, then forty on the cheering frame easing back.
    struct Pose { double above; int frame; double sx, sy; };
    static const Pose kPoses[] = {{50, 0, 1, 1},        {40, 0, 1.1, 0.9},   {30, 1, 0.95, 1.05},
                                  {20, 1, 0.97, 1.03},  {10, 1, 1.02, 0.98}, {0, 1, 1, 1}};
    for (const Pose& p : kPoses) {
        if (cheertimer > p.above) {
            DrawParams d;
            d.xscale = p.sx * (image_xscale < 0 ? -1 : 1);
            d.yscale = p.sy;
            d.alpha = image_alpha;
            rt->gfx->Sprite(sprite_index, p.frame, x, y, d);
            return;
        }
    }
}

void oLavaBubble::Create() {
    SetSprite(SPR(sLavaBubbleSmall));
    Rng& r = rt->drawRng;
    timer = r.Range(30, 420);
    active = false;
    visible = false;
    image_speed = 0;
    double s = r.Choose({0.6, 0.7, 0.8, 0.9, 1.0});
    image_xscale = image_yscale = s;
    if (r.Random(1) < 0.5) image_xscale = -s;
}

void oLavaBubble::Update() {
    timer -= 1;
    if (timer <= 0) {
        active = true;
        visible = true;
        timer = rt->drawRng.Range(30, 420);
    }
    if (active) {
        image_index += 0.2;
        if (image_index >= FrameCount()) {
            image_index = 0;
            active = false;
            visible = false;
        }
    }
}

void oLavaGlow::Create() { SetSprite(SPR(sLavaGlow)); }

void oLavaGlow::Draw() {
    const MatchState* g = rt->match;
    double night = g ? g->nightshader : 0;
    Renderer& gfx = *rt->gfx;
    gfx.SetBlend(Blend::Add);
    DrawParams p;
    p.xscale = image_xscale;
    p.yscale = image_yscale + 1.5 * night;
    p.alpha = 0.6 + std::min(0.4, night / 2);
    gfx.Sprite(sprite_index, Frame(), x, y, p);
    gfx.SetBlend(Blend::Normal);
}

void oGold3::Create() {
    SetSprite(SPR(sGold3));
    // Placed hidden; shown for a player who has beaten every character.
    visible = rt->g.charactersbeaten == Globals::kRosterSize;
}

void CrowdForGreen(Runtime& rt) {
    const int from = SPR(sCrowd14), to = SPR(sCrowd10);
    rt.world.With<oCrowd>([&](oCrowd& c) {
        if (c.sprite_index == from) c.sprite_index = to;
    });
}

namespace {
// The winners' trophies: px apart, and their markers this far above a
// trophy's foot, this many times their size.
constexpr double kTrophyStep = 220, kTrophyMarkAbove = 95, kTrophyMarkScale = 2;
}  // namespace

void HideGoldAtStart(Runtime& rt) {
    rt.world.With<oGold3>([](oGold3& o) { o.visible = false; });
    rt.world.With<oGold4>([](oGold4& o) { o.visible = false; });
}

void ShowGoldOnWin(Runtime& rt) {
    World& w = rt.world;
    // Several knights won together: a trophy for each, side by side on the
    // floor where the lone winner's stands, each with its knight's marker.
    std::vector<int> winners;
    w.With<oPlayer>([&](oPlayer& p) { winners.push_back(p.player); });
    if (winners.size() > 1) {
        oGold* first = w.First<oGold>();
        const double n = double(winners.size());
        for (size_t i = 0; first && i < winners.size(); ++i) {
            const double x = first->xstart + (double(i) - (n - 1) / 2) * kTrophyStep;
            oGold* trophy = i == 0 ? first : w.Create<oGold>(x, first->ystart, first->depth);
            trophy->x = x;
            trophy->SetSprite(SPR(sGold));
            auto* mark = w.Create<oGold>(x, first->ystart - kTrophyMarkAbove, first->depth - 1);
            mark->SetSprite(SPR(sP1));
            mark->image_index = winners[i] - 1;
            mark->image_speed = 0;
            mark->image_xscale = mark->image_yscale = kTrophyMarkScale;
        }
    }
    w.With<oGold>([](oGold& o) { o.visible = true; });
    w.With<oGold2>([](oGold2& o) { o.visible = true; });
}

void ConfettiDrizzle(Runtime& r, double& timer) {
    if (timer > 0) {
        timer -= 1;
        return;
    }
    Rng& j = r.drawRng;
    const double W = r.world.RoomWidth(), H = r.world.RoomHeight();
    timer = j.Range(0.5, 1) * 60;
    double x1 = j.Range(100, W - 100), y1 = j.Range(100, H - 200);
    ConfettiPiece(r, x1, y1, 0.005, 0.4);
    double x = j.Range(100, W - 100), y = j.Range(100, H - 200);
    ConfettiPiece(r, x, y, 0.005);
    double dx = j.Range(-70, 70), dy = j.Range(-70, 70);
    ConfettiPiece(r, x + dx, y + dy, 0.01);
}

namespace {
constexpr double kFloorSurface = 1073;  // the lower floor's top, where the decorations stand
constexpr double kStatueX = 1480, kPlaqueX = 1700;
// How many teams must be beaten before each member of the crowd shows, in the
// order the members stand: the stands fill up as the tournament goes on.
constexpr int kCrowdThresholds[] = {1, 4, 6, 8, 2, 6, 3, 6, 9, 8, 1, 6, 4, 7, 6, 8, 5, 9, 3, 6, 8,
                                    1, 4, 6, 8, 2, 6, 3, 8, 9, 6, 4, 7, 6, 8, 5, 9, 4, 6, 8, 9, 9};
}  // namespace

void PlaceDressing(Runtime& rt) {
    World& w = rt.world;
    w.Create<oFondoGlow>(0, 0, 990);
    w.Create<oFondo2>(1200, 1092, 910);
    for (double sx : {560.0, 1840.0}) w.Create<oFondo>(sx, 1100, 900);
    // Two rows of spectators on each stand.
    int n = 0;
    for (double sx : {560.0, 1840.0}) {
        for (int row = 0; row < 2; ++row) {
            double y = row == 0 ? 905 : 960;
            int count = row == 0 ? 10 : 11;
            for (int i = 0; i < count; ++i, ++n) {
                double x = sx - 370 + (740.0 / (count - 1)) * i + (row == 0 ? 18 : 0);
                oCrowd* c;
                if (n == 7 || n == 29) c = w.Create<oCrowd19>(x, y, 860 - row);
                else if (n == 15 || n == 36) c = w.Create<oCrowd27>(x, y, 860 - row);
                else {
                    c = w.Create<oCrowd>(x, y, 860 - row);
                    c->Look(Sprites().Id("sCrowd" + std::to_string(1 + (n * 7) % 18)), 0.1);
                }
                c->number = kCrowdThresholds[n % (sizeof(kCrowdThresholds) / sizeof(int))];
                // Spectators face the middle of the arena.
                if ((x < 1200) != (i % 4 == 3)) c->image_xscale = 1;
                else c->image_xscale = -1;
            }
        }
    }
    w.Create<oLavaGlow>(0, 1200, -60);
    for (double bx : {60.0, 180.0, 300.0, 420.0, 1980.0, 2100.0, 2220.0, 2340.0, 700.0, 1700.0})
        w.Create<oLavaBubble>(bx, 1162, -55);
    auto* trophy = w.Create<oGold>(1200, 1073, 5);
    trophy->SetSprite(SPR(sGold));
    trophy->visible = false;
    auto* laurel = w.Create<oGold2>(1200, 150, 12);
    laurel->SetSprite(SPR(sGold2));
    laurel->visible = false;
    // The reward for every character beaten, on the select screen: the statue
    // on the floor right of the pavilion, its plaque standing beside it, both
    // clear of the knight, its arrows, the select panel and the ledges.
    auto* plaque = w.Create<oGold4>(kPlaqueX, kFloorSurface - 40, 6);
    plaque->SetSprite(SPR(sGold4));
    plaque->visible = rt.g.charactersbeaten == Globals::kRosterSize;
    w.Create<oGold3>(kStatueX, kFloorSurface, 6);
}
