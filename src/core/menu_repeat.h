#pragma once
#include <array>

#include "core/actions.h"

// A direction held in a menu repeats, as a held key does in a text field:
// once when pressed, again after a pause, then steadily while it is held. It
// counts the game's own frames, so that the pad's d-pad and stick, the
// keyboard, scripts and replays all repeat alike (the desktop's own key
// repeat is not used).
class MenuRepeat {
public:
    static constexpr int kDelayFrames = 24;  // 400 ms at 60 frames a second before the first repeat
    static constexpr int kEveryFrames = 5;   // then one every 83 ms (the nearest frame to 80 ms)

    // Once a frame, after the frame's input is taken in.
    void Update(const Input& in);
    // The direction (MenuUp, MenuDown, MenuLeft or MenuRight) repeats this frame.
    bool Fires(Action a) const;
    // A control held for `heldFrames` frames (1 on the frame of its press) repeats this frame.
    static bool FiresAfter(int heldFrames) {
        const int n = heldFrames - 1 - kDelayFrames;
        return n >= 0 && n % kEveryFrames == 0;
    }
    // Any direction repeats this frame.
    bool Any() const { return any_; }

private:
    static constexpr int kDirs = 4;
    std::array<int, kDirs> heldFrames_{};
    bool any_ = false;
};

// The direction was pressed this frame, or is held and repeats.
inline bool MenuDirPressed(const Input& in, const MenuRepeat& r, Action a) {
    return ActionPressed(in, a) || r.Fires(a);
}

// What the player used last, for the hints that name a control.
enum class InputInUse { Keyboard, Pad, Mouse, Touch };
// The frame's events move it on: a key, a pad's button or stick, the mouse, a touch.
InputInUse NextInputInUse(InputInUse now, const Input& in);
