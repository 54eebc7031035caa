#pragma once
#include <array>
#include <string_view>

#include "core/actions.h"
#include "core/globals.h"
#include "core/pad_keys.h"

class Input;

// Up to this many knights fly for the players in one match.
constexpr int kMaxPlayers = 4;

// What a player knight listens to: a keyboard slot (its four bound keys), a
// gamepad, or the built-in bot (which presses its buttons through the input).
enum class Device : int { Keyboard1, Keyboard2, Keyboard3, Keyboard4, Pad1, Pad2, Pad3, Pad4, Bot, Count };

// "keyboard1" .. "keyboard4", "pad1" .. "pad4", "bot".
std::string_view DeviceName(Device d);
// The keyboard slot (1..4) or the pad (1..4) of a device; 0 for any other.
int KeyboardSlotOf(Device d);
int PadOf(Device d);

// The player knights of the match and the device each one listens to. Player 1
// always plays; the others join as the next free number. It outlives the arena
// room, so that a restart keeps who plays with what.
struct Players {
    struct Seat {
        int player = 1;
        Device device = Device::Keyboard1;
        int skin = -1;  // the roster index a partner flies as; -1: not chosen yet (player 1: the last chosen)
        // Flown from this machine: the knight's deeds count for this
        // machine's progress (its save, unlocks and records). Another
        // machine's knight of an online match is not; the rules that move
        // the world never read it.
        bool ours = true;
    };
    // Whether the knight of `player` is this machine's (see `ours`); true for a player not seated.
    bool Ours(int player) const {
        const Seat* s = Of(player);
        return !s || s->ours;
    }
    std::array<Seat, kMaxPlayers> seats{};
    int count = 1;
    // Each player number's pad buttons (the settings' copy, as the key slots are).
    std::array<PadKeys, kMaxPlayers> padKeys{};

    // The seat of player number `player`, or null.
    const Seat* Of(int player) const;
    Seat* Of(int player);
    // Whether some player other than `except` listens to the device.
    bool Uses(Device d, int except = 0) const;
    // The device joins as the next free player number; 0 when the match is full
    // or the device plays already.
    int Join(Device d);
    void Leave(int player);
    // The device plays for `player` from now on (a seat whose pad is gone,
    // taken over); false when the device plays already or no such player.
    bool TakeOver(int player, Device d);
    // Player 1 alone, on the keyboard.
    void Alone();
    // The bot partners: every bot seat but player 1's goes, then `n` join (as room allows).
    void SetBotPartners(int n);
    int BotPartners() const;
};

// Whether the device of `player` asks for the knight's action `a` (Left,
// Right, Flap, Ability; Info on the select screen) held this frame, or
// pressed. `keys`: the four keys the knight is bound to; `allControls`: the
// knight takes the arrows as well (`useallcontrols`, player 1's), while no
// other player has them. Player 1 also has every pad no other player has.
bool PlayerHeld(const Input& in, const Players& ps, int player, const KeySlot& keys, bool allControls, Action a);
bool PlayerPressed(const Input& in, const Players& ps, int player, const KeySlot& keys, bool allControls, Action a);

// The player whose pad buttons a pad (1..Input::kPads) answers with: its own
// player's, else player 1's (who has every pad no one else has).
int PadOwner(const Players& ps, int pad);
// A pause asked by a pad: a pad's owner's pause button pressed on it.
bool PadPausePressed(const Input& in, const Players& ps);
// Whether a player plays on a pad (or, for player 1, last used one in the menus).
bool PlaysOnPad(const Players& ps, int player, bool padLastUsed);
// Whether the knight of `player` waits for its device: its pad is unplugged.
// It waits until the pad is back under its number or another device takes
// the seat over.
bool WaitsForDevice(const Input& in, const Players& ps, int player);
// Whether any player's knight waits so.
bool AnyWaitsForDevice(const Input& in, const Players& ps);
// The player whose device pressed something this frame: a pad's owner, or a
// seated keyboard slot 2..4's player by its four keys; 1 for anything else.
int PlayerWhoPressed(const Input& in, const Players& ps, const std::array<KeySlot, 4>& slots);
