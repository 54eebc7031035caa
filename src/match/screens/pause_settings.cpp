/*
 * Runs the settings cog on the pause overlay and the settings screen it opens. One state object,
 * made on first use in g.screens.overlayState, holds both the screen and the cog's lit flag.
 * PauseCog opens the screen; from then on PauseSettingsControls updates it and returns true, until
 * the screen closes itself. The hit test and the word drawing take their place, id and flag from
 * the caller, so other shields on the band can share them.
 */
#include "match/screens/pause_settings.h"

#include "core/runtime.h"
#include "core/sprites.h"
#include "match/game.h"
#include "match/screens/settings_screen.h"

namespace {
constexpr double kCogScale = 0.5;     // of the pause buttons' shield
constexpr double kCogHalf = 55;       // half the side of its hit square
constexpr double kCogFromRight = 95;  // its middle, from the screen's right edge
constexpr const char* kCogId = "settings";

struct PauseSettingsState final : MatchScreenState {
    SettingsScreen screen;
    bool lit = false;  // the pointer or the focus is on the cog

    // Copy and Assign carry the open screen and the lit flag along with the match's state. Assign
    // casts without a check, so it must be given another PauseSettingsState.
    std::unique_ptr<MatchScreenState> Copy() const override { return std::make_unique<PauseSettingsState>(*this); }
    void Assign(const MatchScreenState& other) override { *this = static_cast<const PauseSettingsState&>(other); }
};

// Makes the state when the slot is empty. The cast is unchecked, so overlayState must hold no
// other type.
PauseSettingsState& State(oGame& g) {
    auto* s = static_cast<PauseSettingsState*>(g.screens.overlayState.get());
    if (!s) {
        g.screens.overlayState = std::make_unique<PauseSettingsState>();
        s = static_cast<PauseSettingsState*>(g.screens.overlayState.get());
    }
    return *s;
}

// The cog's middle: at the right end of the PAUSED band.
Point CogAt(const oGame& g) { return {g.rt->world.screenW - kCogFromRight, g.rt->world.screenH / 4 + 13}; }
}  // namespace

// A middle at (95, 193) gives a square from (40, 138), 110 on each side.
FocusControl BandShield(const char* id, Point middle) {
    return {id, {middle.x - kCogHalf, middle.y - kCogHalf, 2 * kCogHalf, 2 * kCogHalf}};
}

bool BandShieldUsed(oGame& g, const char* id, Point middle, const MenuEvent& ev, bool& lit) {
    Runtime& r = *g.rt;
    const bool inside = BandShield(id, middle).Contains(r.world.MouseGuiX(), r.world.MouseGuiY());
    const bool now = inside || g.focus.Shows(id);
    // Only the change from unlit to lit sounds, so resting on the shield stays silent.
    if (now && !lit) r.audio->Play("snMenuClick", 10, false, 0.4);
    lit = now;
    // A click counts only with the pointer inside, while an activation by id counts wherever the
    // pointer is.
    if (!(inside && r.input.MousePressed(0)) && ev.activated != id) return false;
    // Cleared on use, so the shield doesn't stay lit behind what it opened and sounds again when
    // next lit.
    lit = false;
    return true;
}

void DrawWordShield(oGame& g, Point middle, bool lit, const char* word, double alpha) {
    Runtime& r = *g.rt;
    DrawParams p;
    p.xscale = p.yscale = kCogScale;
    p.alpha = alpha;
    r.gfx->Sprite(SPR(sGUIPauseButton), lit ? 1 : 0, middle.x, middle.y, p);
    TextParams t;
    t.font = Font::Normal;
    t.halign = HAlign::Center;
    t.valign = VAlign::Middle;
    t.shadow = true;
    t.alpha = alpha;
    r.gfx->Text(middle.x, middle.y, word, t);
}

FocusControl PauseCogControl(const oGame& g) { return BandShield(kCogId, CogAt(g)); }

bool PauseCog(oGame& g, const MenuEvent& ev) {
    PauseSettingsState& s = State(g);
    if (!BandShieldUsed(g, kCogId, CogAt(g), ev, s.lit)) return false;
    s.screen.Open(*g.rt);
    return true;
}

bool PauseSettingsControls(oGame& g) {
    PauseSettingsState& s = State(g);
    if (!s.screen.IsOpen()) return false;
    s.screen.Update(*g.rt);
    // The pause's focus stays on the cog for when the settings close.
    g.focus.Open("pause", "resume", g.rt->world.FrameNumber());
    return true;
}

// Reads the slot directly because State would create the object; an empty slot means closed. The
// pause must also still be set, so a screen left open doesn't count after the pause ends.
bool PauseSettingsOpen(const oGame& g) {
    auto* s = static_cast<const PauseSettingsState*>(g.screens.overlayState.get());
    return s && s->screen.IsOpen() && Globals::Set(g.rt->g.pause);
}

void DrawPauseCog(oGame& g) {
    Runtime& r = *g.rt;
    const Point c = CogAt(g);
    DrawParams p;
    p.xscale = p.yscale = kCogScale;
    r.gfx->Sprite(SPR(sGUIPauseButton), State(g).lit ? 1 : 0, c.x, c.y, p);
    r.gfx->Sprite(SPR(sGUISettingsIcon), 0, c.x, c.y, p);
}

void DrawPauseSettingsScreen(oGame& g) { State(g).screen.Draw(*g.rt); }
