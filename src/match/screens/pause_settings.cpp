#include "match/screens/pause_settings.h"

#include <cmath>

#include "core/runtime.h"
#include "core/sprites.h"
#include "match/game.h"
#include "match/screens/settings_screen.h"

namespace {
constexpr double kCogScale = 0.5;     // of the pause buttons' shield
constexpr double kCogHalf = 55;       // half the side of its hit square
constexpr double kCogFromRight = 95;  // its middle, from the screen's right edge

struct PauseSettingsState final : MatchScreenState {
    SettingsScreen screen;
    bool lit = false;  // the pointer is on the cog
};

PauseSettingsState& State(oGame& g) {
    auto* s = static_cast<PauseSettingsState*>(g.screens.overlayState.get());
    if (!s) {
        g.screens.overlayState = std::make_unique<PauseSettingsState>();
        s = static_cast<PauseSettingsState*>(g.screens.overlayState.get());
    }
    return *s;
}

// The cog's middle: at the right end of the PAUSED band.
void CogAt(const oGame& g, double& x, double& y) {
    x = g.rt->world.screenW - kCogFromRight;
    y = g.rt->world.screenH / 4 + 13;
}
}  // namespace

void OpenPauseSettings(oGame& g) { State(g).screen.Open(*g.rt); }

bool PauseSettingsOpen(const oGame& g) {
    auto* s = static_cast<const PauseSettingsState*>(g.screens.overlayState.get());
    return s && s->screen.IsOpen() && Globals::Set(g.rt->g.pause);
}

bool PauseSettingsControls(oGame& g) {
    Runtime& r = *g.rt;
    PauseSettingsState& s = State(g);
    if (s.screen.IsOpen()) {
        s.screen.Update(r);
        return true;
    }
    double x, y;
    CogAt(g, x, y);
    const double mx = r.world.MouseGuiX(), my = r.world.MouseGuiY();
    const bool inside = std::fabs(mx - x) < kCogHalf && std::fabs(my - y) < kCogHalf;
    if (inside && !s.lit) r.audio->Play("snMenuClick", 10, false, 0.4);
    s.lit = inside;
    if (!inside || !r.input.MousePressed(0)) return false;
    s.lit = false;
    s.screen.Open(r);
    return true;
}

void DrawPauseSettings(oGame& g) {
    Runtime& r = *g.rt;
    PauseSettingsState& s = State(g);
    if (s.screen.IsOpen()) {
        s.screen.Draw(r);
        return;
    }
    double x, y;
    CogAt(g, x, y);
    DrawParams p;
    p.xscale = p.yscale = kCogScale;
    r.gfx->Sprite(SPR(sGUIPauseButton), s.lit ? 1 : 0, x, y, p);
    r.gfx->Sprite(SPR(sGUISettingsIcon), 0, x, y, p);
}
