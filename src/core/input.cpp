#include "core/input.h"

void Input::KeyDown(int key) {
    if (key < 0 || key >= vk::Count) return;
    if (!phys_[key]) physPressed_[key] = true;
    phys_[key] = true;
}

void Input::KeyUp(int key) {
    if (key < 0 || key >= vk::Count) return;
    if (phys_[key]) physReleased_[key] = true;
    phys_[key] = false;
}

void Input::MouseDown(int b) {
    if (b < 0 || b > 2) return;
    if (!mouseHeld_[b]) mousePressedEv_[b] = true;
    mouseHeld_[b] = true;
}

void Input::MouseUp(int b) {
    if (b < 0 || b > 2) return;
    mouseHeld_[b] = false;
    mouseReleasedEv_[b] = true;
}

bool Input::AnyKeyPressed() const {
    for (bool p : pressed_) if (p) return true;
    return false;
}

void Input::BeginFrame(double screenW, double screenH) {
    screenW_ = screenW;
    screenH_ = screenH;
    std::array<bool, vk::Count> before = held_;
    held_ = phys_;
    for (int b = 0; b < 3; ++b) {
        mousePressed_[b] = mousePressedEv_[b];
    }
    // On-screen keys count as their key held while touched or clicked.
    double mx = px_ * screenW_, my = py_ * screenH_;
    for (auto& k : vkeys_) {
        k.down = vkeysLive_ && mouseHeld_[0] && mx >= k.x && mx < k.x + k.w && my >= k.y && my < k.y + k.h;
        if (k.down) held_[k.key] = true;
    }
    for (int i = 0; i < vk::Count; ++i) {
        pressed_[i] = physPressed_[i] || (held_[i] && !before[i] && !phys_[i]);
        released_[i] = physReleased_[i] || (!held_[i] && before[i]);
    }
    physPressed_.fill(false);
    physReleased_.fill(false);
    for (int b = 0; b < 3; ++b) mousePressedEv_[b] = mouseReleasedEv_[b] = false;
}
