#include "match/screens/pause_title.h"

#include "core/runtime.h"
#include "core/sprites.h"
#include "match/game.h"
#include "match/screens/pause_settings.h"
#include "match/ways_out.h"

namespace {
constexpr double kShieldScale = 0.5;  // of the pause buttons' shield, as the cog's
constexpr double kFromLeft = 95;      // its middle, from the screen's left edge
constexpr const char* kId = "title";

Point ShieldAt(const oGame& g) { return {kFromLeft, g.rt->world.screenH / 4 + 13}; }
}  // namespace

FocusControl PauseTitleControl(const oGame& g) { return BandShield(kId, ShieldAt(g)); }

bool PauseTitle(oGame& g, const MenuEvent& ev) {
    if (!BandShieldUsed(g, kId, ShieldAt(g), ev, g.pausetitlelit)) return false;
    g.rt->g.pause = 0;
    BackToTitle(g);
    return true;
}

void DrawPauseTitle(oGame& g) {
    Runtime& r = *g.rt;
    const Point c = ShieldAt(g);
    DrawParams p;
    p.xscale = p.yscale = kShieldScale;
    r.gfx->Sprite(SPR(sGUIPauseButton), g.pausetitlelit ? 1 : 0, c.x, c.y, p);
    TextParams t;
    t.font = Font::Normal;
    t.halign = HAlign::Center;
    t.valign = VAlign::Middle;
    t.shadow = true;
    r.gfx->Text(c.x, c.y, "TITLE", t);
}
