#include <cstdio>

#include "core/runtime.h"
#include "core/sprites.h"
#include "match/game.h"

void oGame::Draw() {
    // The night shade over the arena, deepening as the tournament goes on.
    const View& v = rt->world.view;
    rt->gfx->MultiplyInverse(SPR(sNight), 0, v.l, v.t, v.w, v.h, nightshader);
}

void oGame::DrawGui() {
    Runtime& r = *rt;
    Renderer& g = *r.gfx;
    if (Globals::Set(r.g.debug)) {
        TextParams t;
        t.font = Font::Normal;
        g.Text(30, 30, "DEBUG", t);
        char buf[64];
        std::snprintf(buf, sizeof buf, "fps: %.0f / %.0f", r.fpsReal, r.fpsUncapped);
        g.Text(30, 60, buf, t);
    }
    if (!started && screens.select) screens.select->Draw(*this);
    // Losing the window's focus during the joust pauses it. This stays in the
    // screen draw on purpose: the banners drawn after the controller see the
    // pause in the same frame, and everything drawn before it does not.
    if (started && !r.window->HasFocus() && !win && !lost) {
        if (!Globals::Set(r.g.pause)) r.audio->Play("beep", 10, false, 1);
        r.g.pause = 1;
    }
    if (screens.display) screens.display->Draw(*this);
}

void oGame::DrawGuiEnd() {
    if (screens.overlays) screens.overlays->Draw(*this);
}
