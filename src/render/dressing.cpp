#include "render/dressing.h"

#include <algorithm>

#include "core/runtime.h"
#include "core/sprites.h"
#include "match/game.h"
#include "render/effects.h"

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
        // Each cloud layer tiles every 2050 px; a third tile covers the arena's
        // full width, which is wider than one tile.
        DrawParams p;
        for (double off : {-2050.0, 0.0, 2050.0}) {
            r.gfx->Sprite(spr, 1, cx + cloud1 + off, top, p);
            r.gfx->Sprite(spr, 2, cx + cloud2 + off, top, p);
        }
    }
    cloud1 += 0.5;
    if (cloud1 > 2050) cloud1 = 1;
    cloud2 -= 0.7;
    if (cloud2 < 0) cloud2 = 2049;
}

void oGold3::Create() {
    if (rt->g.charactersbeaten == Globals::kRosterSize) visible = true;
}

void CrowdForGreen(Runtime&) {}

void HideGoldAtStart(Runtime& rt) {
    rt.world.With<oGold3>([](oGold3& o) { o.visible = false; });
    rt.world.With<oGold4>([](oGold4& o) { o.visible = false; });
}

void ShowGoldOnWin(Runtime& rt) {
    rt.world.With<oGold>([](oGold& o) { o.visible = true; });
    rt.world.With<oGold2>([](oGold2& o) { o.visible = true; });
}

void ConfettiDrizzle(oGame& g) {
    Runtime& r = *g.rt;
    if (g.confettimer > 0) {
        g.confettimer -= 1;
        return;
    }
    Rng& j = r.drawRng;
    const double W = r.world.RoomWidth(), H = r.world.RoomHeight();
    g.confettimer = j.Range(0.5, 1) * 60;
    ConfettiPiece(r, j.Range(100, W - 100), j.Range(100, H - 200), 0.005, 0.4);
    double x = j.Range(100, W - 100), y = j.Range(100, H - 200);
    ConfettiPiece(r, x, y, 0.005);
    ConfettiPiece(r, x + j.Range(-70, 70), y + j.Range(-70, 70), 0.01);
}
