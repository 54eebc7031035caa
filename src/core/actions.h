#pragma once
#include "core/action.h"
#include "core/input.h"


// The action's keys from the table (the knight's moves have none there);
// `except` leaves one of them out (a screen that gives that key its own meaning).
bool KeysPressed(const Input& in, Action a, int except = -1);
// The action's pad buttons or left-stick direction.
bool PadHeld(const Input& in, Action a);
bool PadPressed(const Input& in, Action a);
// The same of one pad (1..Input::kPads) alone.
bool PadHeld(const Input& in, Action a, int pad);
bool PadPressed(const Input& in, Action a, int pad);
inline bool ActionPressed(const Input& in, Action a) { return KeysPressed(in, a) || PadPressed(in, a); }
