/*
 * Gives the pause a TITLE shield that reuses the cog's hit test and drawing, with its lit flag
 * kept in the game object, and leaves for the title when used.
 */
#include "match/screens/pause_title.h"

#include "core/runtime.h"
#include "core/sprites.h"
#include "match/game.h"
#include "match/screens/pause_settings.h"
#include "match/ways_out.h"

namespace {
constexpr double kFromLeft = 95;      // its middle, from the screen's left edge
constexpr const char* kId = "title";

Point ShieldAt(const oGame& g) { return {kFromLeft, g.rt->world.screenH / 4 + 13}; }
}  // namespace

FocusControl PauseTitleControl(const oGame& g) { return BandShield(kId, ShieldAt(g)); }

bool PauseTitle(oGame& g, const MenuEvent& ev) {
    if (!BandShieldUsed(g, kId, ShieldAt(g), ev, g.pausetitlelit)) return false;
    // The pause is cleared first, so BackToTitle runs with the game no longer paused.
    g.rt->g.pause = 0;
    BackToTitle(g);
    return true;
}

void DrawPauseTitle(oGame& g) { DrawWordShield(g, ShieldAt(g), g.pausetitlelit, "TITLE", 1); }
