#include <cstdio>

#include "core/runtime.h"
#include "core/sprites.h"
#include "match/game.h"
#include "player/player.h"
#include "player/player_row.h"

void oGame::Draw() {
    // The night shade over the arena, deepening as the tournament goes on.
    const View& v = rt->world.view;
    rt->gfx->MultiplyInverse(SPR(sNight), 0, v.l, v.t, v.w, v.h, nightshader);
}

namespace {
// The debug readout's top left: where no screen of the moment draws. The select
// screen has room between BACK and HOW TO PLAY; the joust (and its pause)
// below the players' rows, right of the pause key; defeat and victory hide
// the rows and leave the top left corner free.
Point DebugReadoutSpot(const oGame& g, int players) {
    if (!g.started) return {30, 165};
    if (g.lost || g.win) return {30, 30};
    return {120, 35.0 * players + 30};
}

void DrawDebugReadout(oGame& g) {
    Runtime& r = *g.rt;
    if (!Globals::Set(r.g.debug)) return;
    const Point at = DebugReadoutSpot(g, DisplayRows(r));
    TextParams t;
    t.font = Font::Normal;
    t.outline = 1.5;
    r.gfx->Text(at.x, at.y, "DEBUG", t);
    char buf[64];
    std::snprintf(buf, sizeof buf, "fps: %.0f / %.0f", r.fpsReal, r.fpsUncapped);
    r.gfx->Text(at.x, at.y + 25, buf, t);
}
}  // namespace

void oGame::DrawGui() {
    Runtime& r = *rt;
    if (!started && screens.select) screens.select->Draw(*this);
    // Losing the window's focus during the joust pauses it. This stays in the
    // screen draw on purpose: the banners drawn after the controller see the
    // pause in the same frame, and everything drawn before it does not.
    if (started && !r.input.Focus() && !win && !lost) {
        if (!Globals::Set(r.g.pause)) r.audio->Play("beep", 10, false, 1);
        r.g.pause = 1;
    }
    if (screens.display) screens.display->Draw(*this);
}

void oGame::DrawGuiEnd() {
    // It only draws: with nothing to draw into (the headless run) it has nothing to do.
    if (!rt->gfx->Active()) return;
    if (screens.overlays) screens.overlays->Draw(*this);
    // Over everything else, so that no screen hides it.
    DrawDebugReadout(*this);
}
