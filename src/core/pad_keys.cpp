/*
 * Keeps pad bindings as bit masks, one bit per button, and trades buttons between actions on a
 * rebind. Lookup and rebinding share one switch from action to field, whose null marks an action
 * with no set of its own.
 */
#include "core/pad_keys.h"

unsigned* PadButtonsOf(PadKeys& k, Action a) {
    switch (a) {
        case Action::Flap: return &k.flap;
        case Action::Ability: return &k.ability;
        case Action::Pause: return &k.pause;
        default: return nullptr;
    }
}

unsigned PadButtonsOf(const PadKeys& k, Action a) {
    PadKeys copy = k;
    const unsigned* b = PadButtonsOf(copy, a);
    return b ? *b : 0;
}

bool BindablePadButton(PadButton b) {
    switch (b) {
        case PadButton::A:
        case PadButton::B:
        case PadButton::X:
        case PadButton::Y:
        case PadButton::Start:
        case PadButton::LeftShoulder:
        case PadButton::RightShoulder:
        case PadButton::LeftStick:
        case PadButton::RightStick: return true;
        default: return false;
    }
}

bool RebindPad(PadKeys& k, Action a, PadButton b) {
    unsigned* mine = PadButtonsOf(k, a);
    if (!mine || !BindablePadButton(b)) return false;
    const unsigned bit = PadKeys::Bit(b), old = *mine;
    for (Action other : kPadActions) {
        unsigned* o = PadButtonsOf(k, other);
        if (other == a || !(*o & bit)) continue;
        *o &= ~bit;
        // An action left empty takes the old set. From the defaults, binding pause to A empties
        // flap, which gets Start; binding flap to B merely leaves ability with X.
        if (*o == 0) *o = old & ~bit;
    }
    *mine = bit;
    return true;
}

std::string PadButtonsText(unsigned buttons, const char* between) {
    std::string s;
    for (int i = 0; i < kPadButtons; ++i) {
        if (!(buttons & PadKeys::Bit(PadButton(i)))) continue;
        if (!s.empty()) s += between;
        s += PadButtonName(PadButton(i));
    }
    return s;
}
