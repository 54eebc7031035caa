#include "match/screens/watch_button.h"

#include "core/runtime.h"
#include "core/sprites.h"
#include "match/game.h"
#include "match/screens/pause_settings.h"

namespace {
constexpr double kShieldScale = 0.5;  // of the overlay buttons' shield, as the pause's TITLE
constexpr double kFromRight = 95;     // its middle, from the screen's right edge
constexpr double kFromTop = 0.25;     // its middle, as a share of the screen's height
constexpr const char* kId = "watch";

Point ShieldAt(const oGame& g) { return {g.rt->world.screenW - kFromRight, g.rt->world.screenH * kFromTop + 13}; }
}  // namespace

FocusControl WatchControl(const oGame& g) { return BandShield(kId, ShieldAt(g)); }

bool WatchButton(oGame& g, const MenuEvent& ev) {
    if (!BandShieldUsed(g, kId, ShieldAt(g), ev, g.watchlit)) return false;
    g.rt->watchAsked = true;
    g.rt->Log("watch: the replay of this match asked for");
    return true;
}

void DrawWatchButton(oGame& g, double alpha) {
    Runtime& r = *g.rt;
    const Point c = ShieldAt(g);
    DrawParams p;
    p.xscale = p.yscale = kShieldScale;
    p.alpha = alpha;
    r.gfx->Sprite(SPR(sGUIPauseButton), g.watchlit ? 1 : 0, c.x, c.y, p);
    TextParams t;
    t.font = Font::Normal;
    t.halign = HAlign::Center;
    t.valign = VAlign::Middle;
    t.shadow = true;
    t.alpha = alpha;
    r.gfx->Text(c.x, c.y, "WATCH", t);
}
