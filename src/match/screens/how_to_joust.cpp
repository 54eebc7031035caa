#include "match/screens/how_to_joust.h"

#include <algorithm>

#include "core/gfx.h"
#include "core/players.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "core/vk.h"
#include "match/screens/input_glyphs.h"
#include "match/screens/settings_rows.h"

namespace {
// The middle of the places the panel leaves for the keys, in its own pixels:
// one column, a line each for walking, flapping, the ability, the pause and
// full screen. The two walking keys stand side by side, kPairGap apart.
constexpr double kKeysX = 118;
constexpr double kWalkY = 148, kFlapY = 220, kAbilityY = 292, kPauseY = 372, kFullScreenY = 452;
constexpr double kPairGap = 12;
// The line under the column that says how the joust starts, and its ink (the panel's captions').
constexpr double kStartX = 238, kStartY = 506;
constexpr Color kCaption{138, 58, 82};
// The room the column has before the lines' words begin.
constexpr double kColumnRoom = 150;
}  // namespace

void DrawHowToJoustKeys(Renderer& g, const Runtime& rt, int player, double left, double top, double alpha) {
    const double x = left + kKeysX;
    // A partner's keys are its keyboard slot's, whatever its number.
    const Players::Seat* seat = rt.players.Of(player);
    const int own = seat ? KeyboardSlotOf(seat->device) : 0;
    const int slot = own ? own : std::clamp(player, 1, kKeySlots);
    const KeySlot& keys = rt.g.slots[size_t(slot - 1)];
    TextParams start;
    start.font = Font::Small;
    start.halign = HAlign::Center;
    start.valign = VAlign::Middle;
    start.color = kCaption;
    start.alpha = alpha;
    const bool pad = HintsShowPad(rt, player);
    g.Text(left + kStartX, top + kStartY, pad ? "A ON JOUST! STARTS THE JOUST" : "ENTER STARTS THE JOUST", start);
    if (pad) {
        const PadKeys& pad = rt.players.padKeys[size_t(std::clamp(player, 1, kMaxPlayers) - 1)];
        DrawPadPill(g, x, top + kWalkY, "D-PAD", alpha);
        DrawPadGlyphs(g, x, top + kFlapY, pad.flap, alpha);
        DrawPadGlyphs(g, x, top + kAbilityY, pad.ability, alpha);
        DrawPadGlyphs(g, x, top + kPauseY, pad.pause, alpha);
    } else {
        const std::string l = KeyShown(rt, keys.left), r = KeyShown(rt, keys.right);
        const double wl = KeyCapWidth(g, l), wr = KeyCapWidth(g, r);
        // Two wide caps are drawn smaller to keep clear of the line's words.
        const double scale = std::min(1.0, kColumnRoom / (wl + kPairGap + wr));
        const double total = (wl + wr) * scale + kPairGap;
        DrawKeyCap(g, x - total / 2 + wl * scale / 2, top + kWalkY, l, alpha, scale);
        DrawKeyCap(g, x + total / 2 - wr * scale / 2, top + kWalkY, r, alpha, scale);
        DrawKeyCap(g, x, top + kFlapY, KeyShown(rt, keys.up), alpha);
        DrawKeyCap(g, x, top + kAbilityY, KeyShown(rt, keys.down), alpha);
        DrawKeyCap(g, x, top + kPauseY, KeyShown(rt, vk::Escape), alpha);
    }
    // Full screen is the keyboard's alone.
    DrawKeyCap(g, x, top + kFullScreenY, KeyShown(rt, vk::Letter('F')), alpha);
}
