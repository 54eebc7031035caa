#pragma once
#include "core/input.h"

// What the player asks of the game. Player 1's knight moves by its key
// bindings (the virtual-key codes of `player1_left` and so on) and by the
// gamepad; the menus by fixed keys and the gamepad. The one table in
// actions.cpp says which keys and pad buttons mean what.
enum class Action : int {
    Left, Right, Flap, Ability,  // the knight (its keys are its bindings, not in the table)
    Info,                        // held on the select screen: the character's abilities
    Pause,                       // pause and resume the joust
    MenuUp, MenuDown, MenuLeft, MenuRight,  // move the focus by direction
    MenuNext, MenuPrev,                     // move the focus in list order
    MenuActivate, MenuBack,
    Count
};

// The action's keys from the table (the knight's moves have none there);
// `except` leaves one of them out (a screen that gives that key its own meaning).
bool KeysPressed(const Input& in, Action a, int except = -1);
// One of the action's keys is held (the shift rule as for a press).
bool KeysHeld(const Input& in, Action a);
// The action's pad buttons or left-stick direction.
bool PadHeld(const Input& in, Action a);
bool PadPressed(const Input& in, Action a);
inline bool ActionPressed(const Input& in, Action a) { return KeysPressed(in, a) || PadPressed(in, a); }
