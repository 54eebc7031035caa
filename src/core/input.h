#pragma once
#include <array>
#include <vector>

#include "core/design_size.h"
#include "core/vk.h"

// Keyboard, mouse and on-screen keys of one frame. The platform (or the
// headless script) feeds events; the game reads held/pressed states.
class Input {
public:
    struct VirtualKey {
        double x, y, w, h;  // screen-space rectangle
        int key;
        bool down = false;
    };

    // Start of a frame: events of the previous frame are forgotten, on-screen
    // keys are tested against the pointer. screenW/H: current screen-space size.
    void BeginFrame(double screenW, double screenH);

    void KeyDown(int key);
    void KeyUp(int key);
    void MouseDown(int button);
    void MouseUp(int button);
    // Pointer position as a fraction of the output (0..1 each way).
    void MoveTo(double fx, double fy) { px_ = fx; py_ = fy; }
    void SetFocus(bool f) { focus_ = f; }
    // A touch screen was touched (the pointer events of the touch come as well).
    void NoteTouch() { touchSeen_ = true; }
    bool TouchSeen() const { return touchSeen_; }
    // Whether the on-screen keys act this frame (they are hidden otherwise).
    void SetVirtualKeysLive(bool live) { vkeysLive_ = live; }

    bool Held(int key) const { return key >= 0 && key < vk::Count && held_[key]; }
    bool Pressed(int key) const { return key >= 0 && key < vk::Count && pressed_[key]; }
    bool Released(int key) const { return key >= 0 && key < vk::Count && released_[key]; }
    bool AnyKeyPressed() const;
    bool MouseHeld(int b = 0) const { return mouseHeld_[b]; }
    bool MousePressed(int b = 0) const { return mousePressed_[b]; }
    bool AnyMouseHeld() const { return mouseHeld_[0] || mouseHeld_[1] || mouseHeld_[2]; }
    double PointerFx() const { return px_; }
    double PointerFy() const { return py_; }
    bool Focus() const { return focus_; }

    void AddVirtualKey(double x, double y, double w, double h, int key) {
        vkeys_.push_back({x, y, w, h, key});
    }
    void ClearVirtualKeys() { vkeys_.clear(); }
    const std::vector<VirtualKey>& VirtualKeys() const { return vkeys_; }

private:
    std::array<bool, vk::Count> phys_{}, held_{}, pressed_{}, released_{};
    std::array<bool, vk::Count> physPressed_{}, physReleased_{};
    bool mouseHeld_[3] = {}, mousePressed_[3] = {}, mouseReleasedEv_[3] = {}, mousePressedEv_[3] = {};
    double px_ = 0.5, py_ = 0.5;
    bool focus_ = true;
    bool touchSeen_ = false, vkeysLive_ = true;
    std::vector<VirtualKey> vkeys_;
    double screenW_ = kDesignWidth, screenH_ = kDesignHeight;
};
