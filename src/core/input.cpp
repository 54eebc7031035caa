#include "core/input.h"

void Input::KeyDown(int key) {
    if (key < 0 || key >= vk::Count) return;
    if (!phys_[size_t(key)]) physPressed_[size_t(key)] = true;
    phys_[size_t(key)] = true;
}

void Input::KeyUp(int key) {
    if (key < 0 || key >= vk::Count) return;
    if (phys_[size_t(key)]) physReleased_[size_t(key)] = true;
    phys_[size_t(key)] = false;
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

bool Input::AnyKeyPressed() const { return pressed_.any(); }

void Input::BeginFrame(double screenW, double screenH) {
    screenW_ = screenW;
    screenH_ = screenH;
    const Keys before = held_;
    held_ = phys_;
    for (int b = 0; b < 3; ++b) {
        mousePressed_[b] = mousePressedEv_[b];
    }
    // On-screen keys count as their key held while touched or clicked.
    double mx = px_ * screenW_, my = py_ * screenH_;
    for (auto& k : vkeys_) {
        k.down = mouseHeld_[0] && mx >= k.x && mx < k.x + k.w && my >= k.y && my < k.y + k.h;
        if (k.down) held_[size_t(k.key)] = true;
    }
    pressed_ = physPressed_ | (held_ & ~before & ~phys_);
    released_ = physReleased_ | (~held_ & before);
    physPressed_.reset();
    physReleased_.reset();
    for (int b = 0; b < 3; ++b) mousePressedEv_[b] = mouseReleasedEv_[b] = false;
}
