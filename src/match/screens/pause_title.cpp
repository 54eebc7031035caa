#include "match/screens/pause_title.h"

#include "core/runtime.h"
#include "core/sprites.h"
#include "match/game.h"
#include "match/ways_out.h"

namespace {
constexpr double kShieldScale = 0.5;  // of the pause buttons' shield, as the cog's
constexpr double kShieldHalf = 55;    // half the side of its hit square
constexpr double kFromLeft = 95;      // its middle, from the screen's left edge
constexpr const char* kId = "title";

Point ShieldAt(const oGame& g) { return {kFromLeft, g.rt->world.screenH / 4 + 13}; }
}  // namespace

FocusControl PauseTitleControl(const oGame& g) {
    const Point c = ShieldAt(g);
    return {kId, {c.x - kShieldHalf, c.y - kShieldHalf, 2 * kShieldHalf, 2 * kShieldHalf}};
}

bool PauseTitle(oGame& g, const MenuEvent& ev) {
    Runtime& r = *g.rt;
    const bool inside = PauseTitleControl(g).Contains(r.world.MouseGuiX(), r.world.MouseGuiY());
    const int lit = inside || g.focus.Shows(kId) ? 1 : 0;
    if (lit && !g.pausetitleimg) r.audio->Play("snMenuClick", 10, false, 0.4);
    g.pausetitleimg = lit;
    if (!(inside && r.input.MousePressed(0)) && ev.activated != kId) return false;
    r.g.pause = 0;
    BackToTitle(g);
    return true;
}

void DrawPauseTitle(oGame& g) {
    Runtime& r = *g.rt;
    const Point c = ShieldAt(g);
    DrawParams p;
    p.xscale = p.yscale = kShieldScale;
    r.gfx->Sprite(SPR(sGUIPauseButton), g.pausetitleimg, c.x, c.y, p);
    TextParams t;
    t.font = Font::Normal;
    t.halign = HAlign::Center;
    t.valign = VAlign::Middle;
    t.shadow = true;
    r.gfx->Text(c.x, c.y, "TITLE", t);
}
