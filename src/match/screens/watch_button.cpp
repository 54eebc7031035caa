#include "match/screens/watch_button.h"

#include "core/runtime.h"
#include "core/sprites.h"
#include "match/game.h"
#include "match/screens/pause_settings.h"

namespace {
constexpr double kFromRight = 95;     // its middle, from the screen's right edge
constexpr double kFromTop = 0.25;     // its middle, as a share of the screen's height
constexpr const char* kId = "watch";
constexpr double kShieldScale = 0.5;  // of the pause buttons' shield, drawn as the pause's TITLE is

Point ShieldAt(const oGame& g) { return {g.rt->world.screenW - kFromRight, g.rt->world.screenH * kFromTop + 13}; }
}  // namespace

FocusControl WatchControl(const oGame& g) { return BandShield(kId, ShieldAt(g)); }

bool WatchButton(oGame& g, const MenuEvent& ev) {
    if (!BandShieldUsed(g, kId, ShieldAt(g), ev, g.watchlit)) return false;
    g.rt->watchAsked = true;
    g.rt->Log("watch: the replay of this match asked for");
    return true;
}

void DrawWatchButton(oGame& g, double alpha) { DrawWordShield(g, ShieldAt(g), g.watchlit, "WATCH", alpha); }

Box WatchShieldBox(const oGame& g) {
    const SpriteInfo& s = Sprites().Get(SPR(sGUIPauseButton));
    const Point c = ShieldAt(g);
    const double l = c.x - s.xorig * kShieldScale, t = c.y - s.yorig * kShieldScale;
    return {l, t, l + s.w * kShieldScale, t + s.h * kShieldScale};
}
