#include "core/input.h"

#include <algorithm>
#include <cmath>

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

void Input::PadAdd() { padConnected_ = true; }

void Input::PadRemove() {
    if (!padConnected_) return;
    padConnected_ = false;
    padLostEv_ = true;
    padPhys_.fill(false);
    padAxis_.fill(0);
}

void Input::PadButtonDown(PadButton b) {
    int i = PadIndex(b);
    if (i < 0 || !padConnected_) return;
    if (!padPhys_[size_t(i)]) padPhysPressed_[size_t(i)] = true;
    padPhys_[size_t(i)] = true;
}

void Input::PadButtonUp(PadButton b) {
    int i = PadIndex(b);
    if (i < 0 || !padConnected_) return;
    padPhys_[size_t(i)] = false;
}

void Input::PadAxisMotion(PadAxis a, int value) {
    int i = int(a);
    if (i < 0 || i >= kPadAxes || !padConnected_) return;
    padAxis_[size_t(i)] = std::clamp(value, kAxisMin, kAxisMax);
}

double Input::PadAxisValue(PadAxis a) const {
    int i = int(a);
    if (i < 0 || i >= kPadAxes) return 0;
    return std::clamp(double(padAxis_[size_t(i)]) / kAxisMax, -1.0, 1.0);
}

bool Input::AnyPadButtonPressed() const {
    for (bool p : padPressed_) if (p) return true;
    return false;
}

void Input::PadFrame() {
    padLost_ = padLostEv_;
    padLostEv_ = false;
    padHeld_ = padPhys_;
    for (int i = 0; i < kPadButtons; ++i) padPressed_[size_t(i)] = padPhysPressed_[size_t(i)];
    padPhysPressed_.fill(false);
    // A radial deadzone: the stick's distance from the centre decides, so a
    // diagonal push is as easy as a straight one and a worn stick resting a
    // little off centre moves nothing.
    double x = PadAxisValue(PadAxis::LeftX), y = PadAxisValue(PadAxis::LeftY);
    double m = std::hypot(x, y);
    if (m <= kStickDeadzone) {
        stickX_ = stickY_ = 0;
    } else {
        double k = std::min(1.0, (m - kStickDeadzone) / (1 - kStickDeadzone)) / m;
        stickX_ = x * k;
        stickY_ = y * k;
    }
    const double push[] = {-stickY_, stickY_, -stickX_, stickX_};  // up, down, left, right
    for (size_t d = 0; d < stickHeld_.size(); ++d) {
        bool was = stickHeld_[d];
        stickHeld_[d] = push[d] > (was ? kStickLetGo : kStickPush);
        stickPressed_[d] = stickHeld_[d] && !was;
    }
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
    PadFrame();
}
