#include "core/actions.h"

#include <vector>

#include "core/vk.h"

namespace {
enum class ShiftKey { Any, Up, Held };

struct Binding {
    std::vector<int> keys;
    ShiftKey shift = ShiftKey::Any;
    std::vector<PadButton> buttons;
    StickDir stick = StickDir::Count;  // Count: the stick does not count
};

// Indexed by Action. B is the ability during the joust and "back" in the
// menus; on the select screen it goes back to the title, so the abilities
// are shown there by X or Y, not B. A flaps, and never moves the focus.
const std::vector<Binding>& Table() {
    using B = PadButton;
    static const std::vector<Binding> t = {
        /* Left         */ {{}, ShiftKey::Any, {B::DpLeft}, StickDir::Left},
        /* Right        */ {{}, ShiftKey::Any, {B::DpRight}, StickDir::Right},
        /* Flap         */ {{}, ShiftKey::Any, {B::A}},
        /* Ability      */ {{}, ShiftKey::Any, {B::B, B::X}},
        /* Info         */ {{}, ShiftKey::Any, {B::X, B::Y}},
        /* Pause        */ {{vk::Escape, vk::Backspace}, ShiftKey::Any, {B::Start}},
        /* MenuUp       */ {{vk::Up}, ShiftKey::Any, {B::DpUp}, StickDir::Up},
        /* MenuDown     */ {{vk::Down}, ShiftKey::Any, {B::DpDown}, StickDir::Down},
        /* MenuLeft     */ {{vk::Left}, ShiftKey::Any, {B::DpLeft}, StickDir::Left},
        /* MenuRight    */ {{vk::Right}, ShiftKey::Any, {B::DpRight}, StickDir::Right},
        /* MenuNext     */ {{vk::Tab}, ShiftKey::Up, {B::RightShoulder}},
        /* MenuPrev     */ {{vk::Tab}, ShiftKey::Held, {B::LeftShoulder}},
        /* MenuActivate */ {{vk::Enter, vk::Space}, ShiftKey::Any, {B::A}},
        /* MenuBack     */ {{vk::Escape}, ShiftKey::Any, {B::B}},
    };
    static_assert(int(Action::Count) == 14, "one table row per action");
    return t;
}

const Binding* Of(Action a) {
    int i = int(a);
    return i >= 0 && i < int(Action::Count) ? &Table()[size_t(i)] : nullptr;
}

// The action's binding, when Shift is as it asks.
const Binding* KeysOf(const Input& in, Action a) {
    const Binding* b = Of(a);
    if (!b) return nullptr;
    if (b->shift == ShiftKey::Up && in.Held(vk::Shift)) return nullptr;
    if (b->shift == ShiftKey::Held && !in.Held(vk::Shift)) return nullptr;
    return b;
}
}  // namespace

bool KeysPressed(const Input& in, Action a, int except) {
    const Binding* b = KeysOf(in, a);
    if (!b) return false;
    for (int k : b->keys)
        if (k != except && in.Pressed(k)) return true;
    return false;
}

bool KeysHeld(const Input& in, Action a) {
    const Binding* b = KeysOf(in, a);
    if (!b) return false;
    for (int k : b->keys)
        if (in.Held(k)) return true;
    return false;
}

namespace {
template <class PadT>
bool HeldOn(const PadT& pad, Action a) {
    const Binding* b = Of(a);
    if (!b) return false;
    for (PadButton p : b->buttons)
        if (pad.PadHeld(p)) return true;
    return b->stick != StickDir::Count && pad.StickHeld(b->stick);
}
template <class PadT>
bool PressedOn(const PadT& pad, Action a) {
    const Binding* b = Of(a);
    if (!b) return false;
    for (PadButton p : b->buttons)
        if (pad.PadPressed(p)) return true;
    return b->stick != StickDir::Count && pad.StickPressed(b->stick);
}
// One pad's state asked as the input is asked.
struct OnePad {
    const Input::PadState& s;
    bool PadHeld(PadButton b) const { return s.Held(b); }
    bool PadPressed(PadButton b) const { return s.Pressed(b); }
    bool StickHeld(StickDir d) const { return s.StickHeld(d); }
    bool StickPressed(StickDir d) const { return s.StickPressed(d); }
};
}  // namespace

bool PadHeld(const Input& in, Action a) { return HeldOn(in, a); }
bool PadPressed(const Input& in, Action a) { return PressedOn(in, a); }
bool PadHeld(const Input& in, Action a, int pad) { return HeldOn(OnePad{in.Pad(pad)}, a); }
bool PadPressed(const Input& in, Action a, int pad) { return PressedOn(OnePad{in.Pad(pad)}, a); }

bool EventPresses(const InputEvent& e, Action a) {
    const Binding* b = Of(a);
    if (!b) return false;
    if (e.kind == InputEvent::Kind::KeyDown)
        for (int k : b->keys)
            if (k == e.code) return true;
    if (e.kind == InputEvent::Kind::PadDown)
        for (PadButton p : b->buttons)
            if (int(p) == e.code) return true;
    return false;
}
