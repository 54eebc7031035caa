#pragma once
#include "core/action.h"
#include "core/input.h"


// The action's keys from the table (the knight's moves have none there);
// `except` leaves one of them out (a screen that gives that key its own meaning).
bool KeysPressed(const Input& in, Action a, int except = -1);
// One of the action's keys is held (the shift rule as for a press).
bool KeysHeld(const Input& in, Action a);
// The action's pad buttons or left-stick direction.
bool PadHeld(const Input& in, Action a);
bool PadPressed(const Input& in, Action a);
// The same of one pad (1..Input::kPads) alone.
bool PadHeld(const Input& in, Action a, int pad);
bool PadPressed(const Input& in, Action a, int pad);
inline bool ActionPressed(const Input& in, Action a) { return KeysPressed(in, a) || PadPressed(in, a); }
// The event is a press of one of the action's keys or pad buttons (Shift
// aside): for a layer that takes some presses before the game has them.
bool EventPresses(const InputEvent& e, Action a);
