/*
 * Hands a waiting knight to another device during the pause, and writes the line that tells the
 * players how. TakeOverWaitingKnight finds the waiting player, then a free device that pressed its
 * join input, and seats the one on the other. The line comes from the same FirstWaiting, so it
 * names the player whom the next press would serve.
 */
#include "match/take_over.h"

#include "core/actions.h"
#include "core/runtime.h"
#include "core/text_fit.h"
#include "match/game.h"
#include "player/knights.h"
#include "player/player.h"

namespace {
Device PadDevice(int id) { return Device(int(Device::Pad1) + id - 1); }
Device SlotDevice(int slot) { return Device(int(Device::Keyboard1) + slot - 1); }

// The lowest player number whose knight waits for its pad; 0 when none.
int FirstWaiting(const Runtime& r) {
    // The search goes in seat order and stops at the first match. The callers read 0 as nobody, so
    // no seated player may have the number 0.
    for (int i = 0; i < r.players.count; ++i)
        if (WaitsForDevice(r.input, r.players, r.players.seats[size_t(i)].player)) return r.players.seats[size_t(i)].player;
    return 0;
}

// The device not yet playing that pressed its join input this frame.
bool JoinPressed(const Runtime& r, Device& d) {
    const Input& in = r.input;
    // Pads are asked before the keyboard slots, so a pad wins when both press in one frame. Ids
    // start at 1 but menuPads' bits at 0: pad 3 is bit 2.
    for (int id = 1; id <= Input::kPads; ++id) {
        // A pad player 1 used in the menus is player 1's.
        if (r.players.Uses(PadDevice(id)) || (r.menuPads & (1u << (id - 1)))) continue;
        const Input::PadState& pad = in.Pad(id);
        if (pad.Pressed(PadButton::A) || pad.Pressed(PadButton::Start)) {
            d = PadDevice(id);
            return true;
        }
    }
    // Slot 1's keys are not offered here. The array counts from 0, so slot 2 reads slots[1].
    for (int slot = 2; slot <= 4; ++slot)
        if (!r.players.Uses(SlotDevice(slot)) && in.Pressed(r.g.slots[size_t(slot - 1)].up)) {
            d = SlotDevice(slot);
            return true;
        }
    return false;
}
}  // namespace

bool TakeOverWaitingKnight(oGame& g) {
    Runtime& r = *g.rt;
    if (!Globals::Set(r.g.pause) || r.players.count < 2 || !r.input.AnyPressed()) return false;
    const int player = FirstWaiting(r);
    Device d{};
    // The order matters: JoinPressed fills d, which TakeOver then needs, and no seat is touched
    // unless somebody waits.
    if (!player || !JoinPressed(r, d) || !r.players.TakeOver(player, d)) return false;
    // A keyboard slot's knight flies by that slot's keys.
    if (oPlayer* p = PlayerKnight(r.world, player); p && KeyboardSlotOf(d)) GetPlayerInput(*p, KeyboardSlotOf(d));
    r.audio->Play("snMenuClick", 10, false, 0.6);
    return true;
}

std::string WaitingLine(const oGame& g) {
    const Runtime& r = *g.rt;
    const int player = FirstWaiting(r);
    if (!player) return {};
    return "P" + std::to_string(player) + " WAITS FOR ITS PAD - PLUG IT BACK, OR TAKE OVER: A OR START ON ANOTHER PAD, "
           "OR A FREE PLAYER'S FLAP KEY";
}

void DrawWaitingLine(oGame& g) {
    const std::string line = WaitingLine(g);
    if (line.empty()) return;
    Runtime& r = *g.rt;
    Renderer& gfx = *r.gfx;
    const double Ws = r.world.screenW, Hs = r.world.screenH;
    TextParams t;
    t.font = Font::Small;
    t.halign = HAlign::Center;
    t.outline = 1.5;
    // The line is centred and fitted to 80 pixels less than the screen, which leaves 40 on either
    // side.
    gfx.Text(Ws / 2, Hs * 0.42, FitLine(gfx, line, t, Ws - 80), t);
}
