/*
 * Answers questions about the player's settings: default keys, rebinding, and the names of
 * choices. BoundKey maps an action to its field in a slot, and Rebind and SlotHolding both go
 * through it. Each FromName function compares with its Name function, so the two directions agree.
 */
#include "core/settings.h"

#include <algorithm>

#include "core/vk.h"

// Runs StartGame on a Globals of its own, so the running game's keys are untouched.
std::array<KeySlot, kKeySlots> Settings::DefaultSlots() {
    // The keys as every global takes them at launch.
    Globals g;
    StartGame(g);
    return g.slots;
}

// Slots count from 1; a number outside the range gets the nearest slot.
KeySlot Settings::DefaultBindings(int slot) { return DefaultSlots()[size_t(std::clamp(slot, 1, kKeySlots) - 1)]; }

double FlashScale(const Settings& s) { return s.reducedFlashing ? kFlashReduced : 1; }

bool TouchKeysShown(const Settings& s, bool touchSeen) {
    return s.touchKeys == TouchKeys::On || (s.touchKeys == TouchKeys::Auto && touchSeen);
}

// The result refers into `slot`: writing to it rebinds the key.
int& BoundKey(KeySlot& slot, Action a) {
    switch (a) {
        case Action::Left: return slot.left;
        case Action::Right: return slot.right;
        case Action::Flap: return slot.up;
        case Action::Ability:
        default: return slot.down;  // only the knight's four are bound
    }
}

// Works on a copy so that the mapping is written only once.
int BoundKey(const KeySlot& slot, Action a) {
    KeySlot copy = slot;
    return BoundKey(copy, a);
}

bool ReservedKey(int code) { return code == vk::Escape || code == vk::Backspace || code == vk::Letter('F'); }

// Swaps rather than duplicates: with left 37 and flap 38, binding left to 38 gives flap 37. The
// loop must run before `mine` changes, since it hands out the old key.
void Rebind(KeySlot& slot, Action a, int code) {
    int& mine = BoundKey(slot, a);
    for (int i = 0; i < kBoundActions; ++i) {
        int& other = BoundKey(slot, Action(i));
        if (Action(i) != a && other == code) other = mine;
    }
    mine = code;
}

// Gives the lowest other slot that uses the key, or 0 for none.
int SlotHolding(const std::array<KeySlot, kKeySlots>& slots, int slot, int code) {
    for (int n = 1; n <= kKeySlots; ++n) {
        if (n == slot) continue;
        for (int i = 0; i < kBoundActions; ++i)
            if (BoundKey(slots[size_t(n - 1)], Action(i)) == code) return n;
    }
    return 0;
}

const char* ShakeName(ShakeLevel level) {
    switch (level) {
        case ShakeLevel::Full: return "full";
        case ShakeLevel::Reduced: return "reduced";
        case ShakeLevel::Off: return "off";
    }
    return "full";
}

const char* TouchKeysName(TouchKeys t) {
    switch (t) {
        case TouchKeys::Auto: return "auto";
        case TouchKeys::On: return "on";
        case TouchKeys::Off: return "off";
    }
    return "auto";
}

const char* ActionName(Action a) {
    switch (a) {
        case Action::Left: return "left";
        case Action::Right: return "right";
        case Action::Flap: return "flap";
        case Action::Ability: return "ability";
        default: return "";  // not one of the bound four
    }
}

const char* PadActionName(Action a) { return a == Action::Pause ? "pause" : ActionName(a); }

// Names must match exactly; an unknown one leaves `out` alone. A new level must join this list as
// well as ShakeName.
bool ShakeFromName(std::string_view name, ShakeLevel& out) {
    for (ShakeLevel l : {ShakeLevel::Full, ShakeLevel::Reduced, ShakeLevel::Off})
        if (name == ShakeName(l)) {
            out = l;
            return true;
        }
    return false;
}

bool TouchKeysFromName(std::string_view name, TouchKeys& out) {
    for (TouchKeys t : {TouchKeys::Auto, TouchKeys::On, TouchKeys::Off})
        if (name == TouchKeysName(t)) {
            out = t;
            return true;
        }
    return false;
}

const char* SoundOutputName(bool stereo) { return stereo ? "stereo" : "mono"; }

bool SoundOutputFromName(std::string_view name, bool& stereo) {
    for (bool on : {true, false}) {
        if (name == SoundOutputName(on)) {
            stereo = on;
            return true;
        }
    }
    return false;
}
