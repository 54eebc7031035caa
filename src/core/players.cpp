/*
 * Keeps the table of who plays with which device, and answers each knight's input questions from
 * it. Seats change through joining, leaving and takeover, which keep player numbers unique and the
 * first `count` seats in player order. Held and pressed queries share one template that finds the
 * player's seat and then asks the bot, a pad or the keyboard. Pads without a seated owner fall to
 * player 1, both for steering and for pausing.
 */
#include "core/players.h"

#include <algorithm>

#include "core/input.h"
#include "core/vk.h"

namespace {
constexpr std::string_view kDeviceNames[int(Device::Count)] = {
    "keyboard1", "keyboard2", "keyboard3", "keyboard4", "pad1", "pad2", "pad3", "pad4", "bot"};

// The bound key and the arrow key of a knight's action, on the keyboard.
struct MoveKeys {
    int bound, arrow;
};
MoveKeys KeysOf(const KeySlot& k, Action a) {
    switch (a) {
        case Action::Left: return {k.left, vk::Left};
        case Action::Right: return {k.right, vk::Right};
        case Action::Flap: return {k.up, vk::Up};
        default: return {k.down, vk::Down};
    }
}

// Info on the select screen is the bound down key alone.
bool ArrowsFor(const Players& ps, int player, bool allControls, Action a) {
    // A partner on keyboard slot 2 takes the arrows away from everyone else.
    return allControls && a != Action::Info && !ps.Uses(Device::Keyboard2, player);
}

template <bool Pressed>
bool Asks(const Input& in, const Players& ps, int player, const KeySlot& keys, bool allControls, Action a) {
    const Players::Seat* s = ps.Of(player);
    const Device d = s ? s->device : Device::Keyboard1;
    auto key = [&](int code) { return Pressed ? in.Pressed(code) : in.Held(code); };
    // The player's own pad buttons, when they are not the table's.
    const PadKeys& mine = ps.padKeys[size_t(std::clamp(player, 1, kMaxPlayers) - 1)];
    // Zero means the shared actions table decides. That covers untouched bindings as well as
    // actions without a set here, such as Left and Right, so steering works the same after a
    // rebind.
    const unsigned own = mine == PadKeys{} ? 0 : PadButtonsOf(mine, a);
    auto pad = [&](int id) {
        if (!own) return Pressed ? PadPressed(in, a, id) : PadHeld(in, a, id);
        const Input::PadState& st = in.Pad(id);
        for (int b = 0; b < kPadButtons; ++b)
            if ((own & PadKeys::Bit(PadButton(b))) && (Pressed ? st.Pressed(PadButton(b)) : st.Held(PadButton(b))))
                return true;
        return false;
    };
    if (d == Device::Bot) return Pressed ? in.BotPressed(player, a) : in.BotHeld(player, a);
    // A seat on a pad listens to that pad alone: the keyboard and the unowned pads below are not
    // reached, even for player 1.
    if (const int id = PadOf(d)) return pad(id);
    const MoveKeys k = KeysOf(keys, a);
    if (key(k.bound) || (ArrowsFor(ps, player, allControls, a) && key(k.arrow))) return true;
    if (player != 1) return false;
    // Player 1 has every pad that no one else plays with (the one used in the
    // menus): all of them together while no one else has one.
    bool taken[Input::kPads] = {}, anyTaken = false;
    // Player 1 is the exception passed to Uses, so only pads held by partners count as taken.
    for (int id = 1; id <= Input::kPads; ++id) anyTaken |= taken[id - 1] = ps.Uses(Device(int(Device::Pad1) + id - 1), 1);
    // The call without a pad number asks all pads at once, which is right only while none is taken
    // and the table's buttons apply. Otherwise each free pad is asked by itself.
    if (!anyTaken && !own) return Pressed ? PadPressed(in, a) : PadHeld(in, a);
    for (int id = 1; id <= Input::kPads; ++id)
        if (!taken[id - 1] && pad(id)) return true;
    return false;
}
}  // namespace

std::string_view DeviceName(Device d) {
    const int i = int(d);
    return i >= 0 && i < int(Device::Count) ? kDeviceNames[i] : std::string_view{};
}

int KeyboardSlotOf(Device d) {
    const int i = int(d) - int(Device::Keyboard1);
    return i >= 0 && i < 4 ? i + 1 : 0;
}

int PadOf(Device d) {
    // Pad3 gives 6 - 4 = 2 and so pad 3; keyboards come out negative and Bot gives 4, both
    // answered with 0.
    const int i = int(d) - int(Device::Pad1);
    return i >= 0 && i < 4 ? i + 1 : 0;
}

const Players::Seat* Players::Of(int player) const {
    for (int i = 0; i < count; ++i)
        if (seats[size_t(i)].player == player) return &seats[size_t(i)];
    return nullptr;
}

Players::Seat* Players::Of(int player) {
    // Casting const away is sound because this overload runs only on a non-const Players.
    return const_cast<Seat*>(static_cast<const Players&>(*this).Of(player));
}

// Player numbers start at 1, so the default `except` of 0 leaves no one out.
bool Players::Uses(Device d, int except) const {
    for (int i = 0; i < count; ++i)
        if (seats[size_t(i)].device == d && seats[size_t(i)].player != except) return true;
    return false;
}

// Several seats may be bots, but any other device has one player at most. The lowest free number
// is reused: with players 1 and 3 seated, the newcomer becomes 2, is appended after 3 and then
// swapped into the middle.
int Players::Join(Device d) {
    if (count >= kMaxPlayers || (d != Device::Bot && Uses(d))) return 0;
    int n = 1;
    while (Of(n)) ++n;
    seats[size_t(count++)] = Seat{n, d, -1};
    // Seats stay in player order: the knights are made in it.
    for (int i = count - 1; i > 0 && seats[size_t(i)].player < seats[size_t(i - 1)].player; --i)
        std::swap(seats[size_t(i)], seats[size_t(i - 1)]);
    return n;
}

// Closes the gap by moving later seats down, so indices and Seat pointers taken before the call
// may mean another player afterwards. Numbers do not change. Entries past `count` keep old data
// and are not looked at.
void Players::Leave(int player) {
    if (player == 1) return;
    int j = 0;
    for (int i = 0; i < count; ++i)
        if (seats[size_t(i)].player != player) seats[size_t(j++)] = seats[size_t(i)];
    count = j;
}

bool Players::TakeOver(int player, Device d) {
    Seat* s = Of(player);
    // Uses is asked without an exception, so taking over with the device the player already has is
    // refused as well.
    if (!s || (d != Device::Bot && Uses(d))) return false;
    s->device = d;
    return true;
}

void Players::Alone() {
    // Resets player 1's skin and device too; `padKeys` stay, as they are settings and not seats.
    seats = {};
    count = 1;
}

// Goes by player number and not by index, since Leave shifts the seats. Partners on other devices
// keep their numbers and the bots fill the gaps: with a bot as 2 and a pad as 3, asking for two
// bots seats them as 2 and 4.
void Players::SetBotPartners(int n) {
    for (int p = kMaxPlayers; p > 1; --p)
        if (const Seat* s = Of(p); s && s->device == Device::Bot) Leave(p);
    for (int i = 0; i < n; ++i)
        if (!Join(Device::Bot)) break;
}

int Players::BotPartners() const {
    int n = 0;
    for (int i = 0; i < count; ++i) n += seats[size_t(i)].player != 1 && seats[size_t(i)].device == Device::Bot;
    return n;
}

bool PlayerHeld(const Input& in, const Players& ps, int player, const KeySlot& keys, bool allControls, Action a) {
    return Asks<false>(in, ps, player, keys, allControls, a);
}

bool PlayerPressed(const Input& in, const Players& ps, int player, const KeySlot& keys, bool allControls, Action a) {
    return Asks<true>(in, ps, player, keys, allControls, a);
}

int PadOwner(const Players& ps, int pad) {
    for (int i = 0; i < ps.count; ++i)
        if (PadOf(ps.seats[size_t(i)].device) == pad) return ps.seats[size_t(i)].player;
    return 1;
}

bool PadPausePressed(const Input& in, const Players& ps) {
    bool changed = false;
    // Any changed set counts, whichever action or player it belongs to; from then on each pad is
    // checked against its owner's pause buttons.
    for (const PadKeys& k : ps.padKeys) changed |= !(k == PadKeys{});
    // Start on any pad, as the actions table has it, while no one changed it.
    if (!changed) return PadPressed(in, Action::Pause);
    for (int id = 1; id <= Input::kPads; ++id) {
        const unsigned set = ps.padKeys[size_t(PadOwner(ps, id) - 1)].pause;
        for (int b = 0; b < kPadButtons; ++b)
            if ((set & PadKeys::Bit(PadButton(b))) && in.Pad(id).Pressed(PadButton(b))) return true;
    }
    return false;
}

bool PlaysOnPad(const Players& ps, int player, bool padLastUsed) {
    const Players::Seat* s = ps.Of(player);
    if (s && PadOf(s->device)) return true;
    return player == 1 && padLastUsed;
}

bool WaitsForDevice(const Input& in, const Players& ps, int player) {
    const Players::Seat* s = ps.Of(player);
    const int pad = s ? PadOf(s->device) : 0;
    // Keyboard, bot and unseated players have pad 0 here and so never wait.
    return pad && !in.Pad(pad).connected;
}

bool AnyWaitsForDevice(const Input& in, const Players& ps) {
    for (int i = 0; i < ps.count; ++i)
        if (WaitsForDevice(in, ps, ps.seats[size_t(i)].player)) return true;
    return false;
}

int PlayerWhoPressed(const Input& in, const Players& ps, const std::array<KeySlot, 4>& slots) {
    // Pads come before keyboards, and the lowest pad number wins when several are pressed in one
    // frame.
    for (int id = 1; id <= Input::kPads; ++id)
        if (PadPressedAnything(in.Pad(id))) return PadOwner(ps, id);
    for (int i = 0; i < ps.count; ++i) {
        const int slot = KeyboardSlotOf(ps.seats[size_t(i)].device);
        // Slot 0 is a pad or the bot; slot 1 needs no check, as its keys end in the default answer
        // of 1.
        if (slot < 2) continue;
        const KeySlot& k = slots[size_t(slot - 1)];
        if (in.Pressed(k.left) || in.Pressed(k.right) || in.Pressed(k.up) || in.Pressed(k.down)) return ps.seats[size_t(i)].player;
    }
    return 1;
}
