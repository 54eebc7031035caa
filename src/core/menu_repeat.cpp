/*
 * Counts for how many frames in a row each menu direction is held, by key or by pad, and tells
 * from that count whether it repeats now; it also works out from a frame's events which kind of
 * control was used last.
 */
#include "core/menu_repeat.h"

namespace {
constexpr Action kDirActions[] = {Action::MenuUp, Action::MenuDown, Action::MenuLeft, Action::MenuRight};

int DirIndex(Action a) {
    for (int i = 0; i < 4; ++i)
        if (kDirActions[i] == a) return i;
    return -1;
}
}  // namespace

void MenuRepeat::Update(const Input& in) {
    any_ = false;
    for (int i = 0; i < kDirs; ++i) {
        int& n = heldFrames_[size_t(i)];
        const bool held = KeysHeld(in, kDirActions[i]) || PadHeld(in, kDirActions[i]);
        // The frame of the press counts 1, the first repeat comes at 25 and the next at 30; one
        // frame without the direction starts the count over.
        n = held ? n + 1 : 0;
        if (Fires(kDirActions[i])) any_ = true;
    }
}

bool MenuRepeat::Fires(Action a) const {
    const int i = DirIndex(a);
    return i >= 0 && FiresAfter(heldFrames_[size_t(i)]);
}

InputInUse NextInputInUse(InputInUse now, const Input& in) {
    // Events are taken in order, so the last one that decides wins.
    for (const InputEvent& e : in.FrameEvents()) {
        switch (e.kind) {
            case InputEvent::Kind::KeyDown: now = InputInUse::Keyboard; break;
            case InputEvent::Kind::PadDown:
            case InputEvent::Kind::PadAdd: now = InputInUse::Pad; break;
            case InputEvent::Kind::PadAxis:
                if (in.AnyPressed()) now = InputInUse::Pad;
                break;
            case InputEvent::Kind::MouseDown:
            case InputEvent::Kind::Pointer:
                // A touch brings pointer events too: it stays a touch.
                if (now != InputInUse::Touch || !in.TouchSeen()) now = InputInUse::Mouse;
                break;
            case InputEvent::Kind::Touch: now = InputInUse::Touch; break;
            default: break;
        }
    }
    return now;
}
