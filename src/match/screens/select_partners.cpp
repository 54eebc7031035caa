/*
 * Draws the partners' side of the select screen from the seats in Runtime: a stacked panel for
 * each seat but player 1's, then the join hint, then the one or two option boxes. It only reads
 * state; joining, leaving and toggling happen in the select screen's controls. The two box
 * functions are shared with those controls, so what is drawn, clicked and focused stays in the
 * same place.
 */
#include "match/screens/select_partners.h"

#include <string>

#include "core/key_names.h"
#include "core/runtime.h"
#include "core/sprites.h"
#include "core/vk.h"
#include "core/text_fit.h"
#include "match/game.h"
#include "match/screens/input_glyphs.h"
#include "match/screens/settings_rows.h"
#include "player/knights.h"
#include "player/player.h"

namespace {
// The panels stand in a column at the top right, above the joust button.
constexpr double kPanelRight = 30, kPanelW = 280, kPanelH = 62, kPanelStep = 70, kPanelTop = 20;
constexpr Color kCloth{46, 23, 48};
constexpr Color kReady{150, 235, 140}, kLocked{255, 150, 140};

// The partner's own controls: its pad's buttons or its slot's keys, as bound.
std::string DeviceLabel(const Runtime& r, int player, Device d) {
    // PadOf gives 0 for a device that is no pad, and KeyboardSlotOf 0 for one that is no keyboard
    // slot, so whatever passes both tests is labelled a bot.
    if (const int pad = PadOf(d)) {
        const PadKeys& k = r.players.padKeys[size_t(player - 1)];
        return "Pad " + std::to_string(pad) + ": " + PadButtonsShown(k.flap) + " flap, " + PadButtonsShown(k.ability) +
               " ability - B leaves";
    }
    if (const int slot = KeyboardSlotOf(d)) {
        const KeySlot& k = r.g.slots[size_t(slot - 1)];
        if (k == KeySlot{vk::Left, vk::Right, vk::Up, vk::Down}) return "Arrows - Left+Right leaves";
        const std::string l = KeyShown(r, k.left), rt = KeyShown(r, k.right);
        // Keys bound to A, D, W and S, in the order left, right, up, down, read "A D W S - A+D
        // leaves".
        return l + " " + rt + " " + KeyShown(r, k.up) + " " + KeyShown(r, k.down) + " - " + l + "+" + rt + " leaves";
    }
    return "Bot partner";
}

// A seat may have no knight yet: the name is then empty, and a human's panel says LOCKED.
void DrawPanel(oGame& g, const Players::Seat& seat, double x, double y) {
    Runtime& r = *g.rt;
    Renderer& gfx = *r.gfx;
    const double a = g.drawguialpha2;
    gfx.Rect(x, y, x + kPanelW, y + kPanelH, kCloth, 0.8 * a);
    DrawParams m;
    m.alpha = a;
    m.xscale = m.yscale = 1.5;
    gfx.Sprite(SPR(sP1), seat.player - 1, x + 24, y + 50, m);
    const oPlayer* p = PlayerKnight(r.world, seat.player);
    const bool bot = seat.device == Device::Bot;
    // The range is tested before skin is used as an index, so a skin outside the roster counts as
    // locked.
    const bool unlocked =
        p && p->skin >= 0 && p->skin < Globals::kRosterSize && Globals::Set(r.g.skinunlocked[size_t(p->skin)]);
    TextParams t;
    t.font = Font::Normal;
    t.alpha = a;
    const double left = x + 50, room = kPanelW - 60;
    // The name gets 220 - 80 = 140 of the width, which keeps it clear of READY or LOCKED on the
    // same line.
    gfx.Text(left, y + 6, FitLine(gfx, p ? p->playername : "", t, room - 80), t);
    TextParams st = t;
    st.font = Font::Small;
    st.halign = HAlign::Right;
    // A bot is ready even on a locked character, since only human knights hold up the joust.
    st.color = unlocked || bot ? kReady : kLocked;
    gfx.Text(x + kPanelW - 10, y + 10, unlocked || bot ? "READY" : "LOCKED", st);
    TextParams d = t;
    d.font = Font::Small;
    d.alpha = 0.85 * a;
    gfx.Text(left, y + 36, FitLine(gfx, DeviceLabel(r, seat.player, seat.device), d, room), d);
}

// A key as the hint names it: the keypad's keys in words.
std::string KeyWord(int code) {
    std::string n = keynames::Name(code);
    // Only a leading "KP_" is replaced: "KP_5" becomes "keypad 5".
    return n.rfind("KP_", 0) == 0 ? "keypad " + n.substr(3) : n;
}

// The devices that can still join, by their join inputs.
std::string JoinHint(const Runtime& r) {
    std::string keys;
    // Slot 1 is not offered. The cast needs the keyboard devices to follow one another in Device.
    for (int slot = 2; slot <= 4; ++slot)
        if (!r.players.Uses(Device(int(Device::Keyboard1) + slot - 1)))
            keys += (keys.empty() ? "" : ", ") + KeyWord(r.g.slots[size_t(slot - 1)].up);
    return "To join: a pad's A or Start" + (keys.empty() ? std::string{} : ", or " + keys);
}
}  // namespace

FocusRect BotPartnersBox(double Ws, double Hs) { return {Ws - 320, Hs / 2 + 122, 240, 56}; }
FocusRect JoustEachOtherBox(double Ws, double Hs) { return {Ws - 320, Hs / 2 + 190, 240, 56}; }

void DrawSelectPartners(oGame& g) {
    Runtime& r = *g.rt;
    Renderer& gfx = *r.gfx;
    const double Ws = r.world.screenW, Hs = r.world.screenH, a = g.drawguialpha2;
    const double x = Ws - kPanelRight - kPanelW;
    int row = 0;
    for (int i = 0; i < r.players.count; ++i) {
        const Players::Seat& s = r.players.seats[size_t(i)];
        if (s.player == 1) continue;
        // row counts drawn panels, not seats, so skipping player 1 leaves no gap: the tops are 20,
        // 90, 160.
        DrawPanel(g, s, x, kPanelTop + kPanelStep * row++);
    }
    TextParams t;
    t.font = Font::Small;
    t.alpha = a;
    t.outline = 1.5;
    // A bot's seat counts as open, so the hint goes only when the seats are full of humans.
    if (r.players.count < kMaxPlayers || r.players.BotPartners() > 0)
        gfx.Text(x, kPanelTop + kPanelStep * row + 4, FitLine(gfx, JoinHint(r), t, kPanelW), t);
    // The bot partners' control.
    const FocusRect b = BotPartnersBox(Ws, Hs);
    gfx.Rect(b.x, b.y, b.x + b.w, b.y + b.h, kCloth, (g.botpartnersimg ? 0.95 : 0.75) * a);
    TextParams c;
    c.font = Font::Normal;
    c.halign = HAlign::Center;
    c.valign = VAlign::Middle;
    c.alpha = a;
    gfx.Text(b.x + b.w / 2, b.y + b.h / 2, "BOT PARTNERS: " + std::to_string(r.players.BotPartners()), c);
    // Whether the knights joust each other matters only with partners.
    if (r.players.count < 2) return;
    const FocusRect o = JoustEachOtherBox(Ws, Hs);
    gfx.Rect(o.x, o.y, o.x + o.w, o.y + o.h, kCloth, (g.joustotherimg ? 0.95 : 0.75) * a);
    TextParams name = c;
    name.font = Font::Small;
    gfx.Text(o.x + o.w / 2, o.y + 15, FitLine(gfx, kJoustEachOtherName, name, o.w - 12), name);
    gfx.Text(o.x + o.w / 2, o.y + 39, JoustEachOtherLabel(r.settings.joustEachOther), c);
}
