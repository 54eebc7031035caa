/*
 * Turns the presses of keyboard slots 2 to 4 and of the pads into local players who join, leave,
 * step and get ready on the online select screen. The shared state is `online.ask`: `devices`,
 * `pick` and `ready` are parallel arrays where local player n sits at index n - 1, and the first
 * `localPlayers` entries count. The update changes that table itself for joins and leaves, but
 * hands choices back to its caller. Player 1's keys and pads and the hint texts are worked out
 * from the same table, so they follow a join or leave at once.
 */
#include "ui/online_locals.h"

#include <algorithm>

#include "core/actions.h"
#include "core/key_names.h"
#include "core/online_state.h"
#include "core/runtime.h"
#include "core/vk.h"

namespace {
// Pad ids count from 1, so id 1 gives `Pad1` itself; the enumerators of the pads have to stay
// consecutive for this.
Device PadDevice(int id) { return Device(int(Device::Pad1) + id - 1); }
Device SlotDevice(int slot) { return Device(int(Device::Keyboard1) + slot - 1); }

// Pad n is bit n - 1: with pads 2 and 3 taken by further players the result is binary 110, or 6.
unsigned OthersPads(const OnlineState& o) {
    unsigned bits = 0;
    for (int id = 1; id <= Input::kPads; ++id)
        if (LocalOnDevice(o, PadDevice(id))) bits |= 1u << (id - 1);
    return bits;
}

bool ArrowsFree(const OnlineState& o) { return LocalOnDevice(o, Device::Keyboard2) == 0; }

void Join(Runtime& r, Device d) {
    auto& ask = r.online.ask;
    if (ask.localPlayers >= kMaxPlayers || r.online.seatCount >= kMaxPlayers) {
        r.online.status = "the match is full: no seat for another player";
        return;
    }
    // The old count is the new player's index: with one local player, local 2 goes to index 1. The
    // count goes up after the entry is filled.
    const size_t i = size_t(ask.localPlayers);
    ask.devices[i] = d;
    ask.pick[i] = -1;
    ask.ready[i] = false;
    ++ask.localPlayers;
    r.audio->Play("snMenuClick", 10, false, 0.6);
}

// The players after the one who leaves move up: the session gives the last seat back.
void Leave(Runtime& r, int local) {
    auto& ask = r.online.ask;
    // With four players and local 2 leaving, index 2 moves to 1 and index 3 to 2. Going upwards,
    // no entry is overwritten before it has been copied.
    for (int l = local; l < ask.localPlayers; ++l) {
        const size_t to = size_t(l - 1), from = size_t(l);
        ask.devices[to] = ask.devices[from];
        ask.pick[to] = ask.pick[from];
        ask.ready[to] = ask.ready[from];
    }
    const size_t last = size_t(ask.localPlayers - 1);
    ask.pick[last] = -1;
    ask.ready[last] = false;
    // The freed entry falls back to its own keyboard slot, index 3 to slot 4. That does not occupy
    // the slot, as lookups stop at `localPlayers`.
    ask.devices[last] = SlotDevice(int(last) + 1);
    --ask.localPlayers;
    r.audio->Play("snMenuClick", 10, false, 0.6);
}

std::string KeyWord(int code) {
    std::string n = keynames::Name(code);
    for (char& c : n) c = char(std::toupper(static_cast<unsigned char>(c)));
    // The name is in capitals by now, so the prefix matches however it was spelled: "KP_8" becomes
    // "KEYPAD 8".
    return n.rfind("KP_", 0) == 0 ? "KEYPAD " + n.substr(3) : n;
}
}  // namespace

int LocalOnDevice(const OnlineState& o, Device d) {
    // Starts at 2, so a device of player 1 gives 0 as a free one does; the `min` keeps the index
    // inside the array.
    for (int l = 2; l <= std::min(o.ask.localPlayers, kMaxPlayers); ++l)
        if (o.ask.devices[size_t(l - 1)] == d) return l;
    return 0;
}

std::vector<LocalPress> OnlineLocalsUpdate(Runtime& r, unsigned& onePads) {
    std::vector<LocalPress> out;
    const Input& in = r.input;
    OnlineState& o = r.online;
    if (!in.AnyPressed()) return out;
    for (int id = 1; id <= Input::kPads; ++id) {
        const Input::PadState& pad = in.Pad(id);
        const unsigned bit = 1u << (id - 1);
        if (const int l = LocalOnDevice(o, PadDevice(id))) {
            if (PadPressed(in, Action::MenuBack, id)) {
                Leave(r, l);
                return out;  // the numbers after it moved: the rest waits for the next frame
            }
            LocalPress p{l, PadPressed(in, Action::MenuLeft, id) ? -1 : PadPressed(in, Action::MenuRight, id) ? 1 : 0,
                         pad.Pressed(PadButton::A)};
            if (p.step || p.ready) out.push_back(p);
            continue;
        }
        // A pad marked as player 1's can no longer join: nothing here clears its bit, the caller
        // keeps the mask.
        if (onePads & bit || !PadPressedAnything(pad)) continue;
        if (pad.Pressed(PadButton::A) || pad.Pressed(PadButton::Start)) Join(r, PadDevice(id));
        else onePads |= bit;  // player 1's, as on the offline select screen
    }
    for (int slot = 2; slot <= 4; ++slot) {
        const KeySlot& k = r.g.slots[size_t(slot - 1)];
        const int l = LocalOnDevice(o, SlotDevice(slot));
        if (!l) {
            if (in.Pressed(k.up)) Join(r, SlotDevice(slot));
            continue;
        }
        // One of the two must be newly pressed. When they land in different frames, the first
        // still counts as a step and the second makes the leave.
        const bool both = in.Held(k.left) && in.Held(k.right) && (in.Pressed(k.left) || in.Pressed(k.right));
        if (both) {
            Leave(r, l);
            return out;
        }
        LocalPress p{l, in.Pressed(k.left) ? -1 : in.Pressed(k.right) ? 1 : 0, in.Pressed(k.up)};
        if (p.step || p.ready) out.push_back(p);
    }
    return out;
}

MenuKeys FirstOnlinePlayersKeys(const Runtime& r) {
    MenuKeys keys;
    // The mask holds every bit but the others': if only pad 2 is taken, bit 1 alone is off.
    if (const unsigned others = OthersPads(r.online)) keys.pads = ~others;
    // The up arrow is keyboard slot 2's flap, which joins it: player 1 goes
    // up by its own up key, down by its own down key and the down arrow
    // until slot 2 plays.
    keys.arrows = false;
    keys.upKeys = {r.g.slots[0].up, -1};
    keys.downKeys = {r.g.slots[0].down, ArrowsFree(r.online) ? int(vk::Down) : -1};
    return keys;
}

int FirstOnlinePlayersStep(const Runtime& r) {
    const Input& in = r.input;
    const KeySlot& k = r.g.slots[0];
    const bool arrows = ArrowsFree(r.online);
    const unsigned others = OthersPads(r.online);
    auto pads = [&](Action a) {
        for (int id = 1; id <= Input::kPads; ++id)
            if (!(others & (1u << (id - 1))) && PadPressed(in, a, id)) return true;
        return false;
    };
    if (in.Pressed(k.left) || (arrows && in.Pressed(vk::Left)) || pads(Action::MenuLeft)) return -1;
    if (in.Pressed(k.right) || (arrows && in.Pressed(vk::Right)) || pads(Action::MenuRight)) return 1;
    return 0;
}

std::array<std::string, 2> LocalControlsHint(const Runtime& r, Device d) {
    if (PadOf(d)) return {"PAD " + std::to_string(PadOf(d)) + ": < > CHOOSE, A READY", "B LEAVES"};
    // The floor of 1 keeps the index below from going under zero for a device without a keyboard
    // slot.
    const int slot = std::max(1, KeyboardSlotOf(d));
    const KeySlot& k = r.g.slots[size_t(slot - 1)];
    const std::string l = KeyWord(k.left), rt = KeyWord(k.right);
    return {l + " " + rt + " CHOOSE, " + KeyWord(k.up) + " READY", l + "+" + rt + " LEAVES"};
}

std::string LocalJoinHint(const Runtime& r) {
    if (r.online.ask.localPlayers >= kMaxPlayers) return {};
    std::string keys;
    for (int slot = 2; slot <= 4; ++slot)
        if (!LocalOnDevice(r.online, SlotDevice(slot)))
            keys += (keys.empty() ? "" : ", ") + KeyWord(r.g.slots[size_t(slot - 1)].up);
    return (keys.empty() ? std::string{} : keys + " OR ") + "A PAD'S A";
}
