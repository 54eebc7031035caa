#pragma once
#include <array>
#include <vector>

#include "core/design_size.h"
#include "core/vk.h"

// One change fed to the input from outside: a key, a mouse button, the
// pointer or the window's focus. Whatever feeds the input (the window, the
// headless script, the bot, a replay) goes through these, so that a run's
// events can be recorded and fed again.
struct InputEvent {
    enum class Kind { KeyDown, KeyUp, MouseDown, MouseUp, Pointer, Focus, Blur };
    Kind kind = Kind::KeyDown;
    int code = 0;         // the key, or the mouse button (0 left, 1 right, 2 middle)
    double x = 0, y = 0;  // the pointer, as a fraction of the output (0..1 each way)

    bool operator==(const InputEvent&) const = default;
};

// Keyboard, mouse, focus and on-screen keys of one frame. The platform (or the
// headless script) feeds events; the game reads held/pressed states.
class Input {
public:
    struct VirtualKey {
        double x, y, w, h;  // screen-space rectangle
        int key;
        bool down = false;
    };
    static constexpr int kButtons = 3;

    // Start of a frame: events of the previous frame are forgotten, on-screen
    // keys are tested against the pointer. screenW/H: current screen-space size.
    void BeginFrame(double screenW, double screenH);

    // Applies an event. An event that changes nothing (a key that is already
    // down going down, the pointer moving to where it is) is dropped; the
    // others are kept as this frame's events. False when it was dropped.
    bool Feed(const InputEvent& e);
    void KeyDown(int key) { Feed({InputEvent::Kind::KeyDown, key}); }
    void KeyUp(int key) { Feed({InputEvent::Kind::KeyUp, key}); }
    void MouseDown(int button) { Feed({InputEvent::Kind::MouseDown, button}); }
    void MouseUp(int button) { Feed({InputEvent::Kind::MouseUp, button}); }
    // Pointer position as a fraction of the output (0..1 each way).
    void MoveTo(double fx, double fy) { Feed({InputEvent::Kind::Pointer, 0, fx, fy}); }
    void SetFocus(bool f) { Feed({f ? InputEvent::Kind::Focus : InputEvent::Kind::Blur}); }
    // The events the last BeginFrame took in, in the order they were fed.
    const std::vector<InputEvent>& FrameEvents() const { return frameEvents_; }

    bool Held(int key) const { return key >= 0 && key < vk::Count && held_[key]; }
    bool Pressed(int key) const { return key >= 0 && key < vk::Count && pressed_[key]; }
    bool Released(int key) const { return key >= 0 && key < vk::Count && released_[key]; }
    bool AnyKeyPressed() const;
    bool MouseHeld(int b = 0) const { return mouseHeld_[b]; }
    bool MousePressed(int b = 0) const { return mousePressed_[b]; }
    bool AnyMouseHeld() const { return mouseHeld_[0] || mouseHeld_[1] || mouseHeld_[2]; }
    double PointerFx() const { return px_; }
    double PointerFy() const { return py_; }
    // The game window has the input focus (the headless run's always has,
    // unless a script or a replay says otherwise).
    bool Focus() const { return focus_; }

    void AddVirtualKey(double x, double y, double w, double h, int key) {
        vkeys_.push_back({x, y, w, h, key});
    }
    void ClearVirtualKeys() { vkeys_.clear(); }
    const std::vector<VirtualKey>& VirtualKeys() const { return vkeys_; }

private:
    std::array<bool, vk::Count> phys_{}, held_{}, pressed_{}, released_{};
    std::array<bool, vk::Count> physPressed_{}, physReleased_{};
    bool mouseHeld_[kButtons] = {}, mousePressed_[kButtons] = {}, mousePressedEv_[kButtons] = {};
    double px_ = 0.5, py_ = 0.5;
    bool focus_ = true;
    std::vector<VirtualKey> vkeys_;
    std::vector<InputEvent> pending_, frameEvents_;
    double screenW_ = kDesignWidth, screenH_ = kDesignHeight;
};
