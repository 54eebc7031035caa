#pragma once
#include <string>

#include "core/action.h"
#include "core/pad.h"

// A player's gamepad buttons for the three things a knight does with them
// (the d-pad and the stick steer, as the actions table says): each a set of
// buttons, so that the default ability can be B or X.
struct PadKeys {
    static constexpr int kActions = 3;  // flap, ability, pause
    unsigned flap = Bit(PadButton::A);
    unsigned ability = Bit(PadButton::B) | Bit(PadButton::X);
    unsigned pause = Bit(PadButton::Start);

    static constexpr unsigned Bit(PadButton b) { return 1u << unsigned(b); }
    bool operator==(const PadKeys&) const = default;
};

// The bound actions in the order the settings file and the screen list them.
constexpr Action kPadActions[PadKeys::kActions] = {Action::Flap, Action::Ability, Action::Pause};

// The buttons of Flap, Ability or Pause (null for any other action).
unsigned* PadButtonsOf(PadKeys& k, Action a);
unsigned PadButtonsOf(const PadKeys& k, Action a);

// Buttons a player may bind: the face buttons, Start, the shoulders and the
// sticks' clicks. Back cancels a wait for a button, Guide belongs to the
// system, and the d-pad steers.
bool BindablePadButton(PadButton b);

// Binds `b` alone to `a`; an action that had `b` gives it up and, left with
// none, takes `a`'s old buttons (a swap). False for a button that cannot be bound.
bool RebindPad(PadKeys& k, Action a, PadButton b);

// The buttons of a set in button order, as the file writes them ("b", "x").
std::string PadButtonsText(unsigned buttons, const char* between);
