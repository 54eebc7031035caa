#include "core/input.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr size_t kEventRoom = 64;  // events per frame before the lists grow
}  // namespace

Input::Input() {
    pending_.reserve(kEventRoom);
    frameEvents_.reserve(kEventRoom);
}

bool Input::Feed(const InputEvent& e) {
    if (!Apply(e)) return false;
    // Only the last pointer position of a frame matters to the game.
    using K = InputEvent::Kind;
    if (e.kind == K::Pointer && !pending_.empty() && pending_.back().kind == K::Pointer) pending_.back() = e;
    else pending_.push_back(e);
    return true;
}

bool Input::Apply(const InputEvent& e) {
    using K = InputEvent::Kind;
    switch (e.kind) {
        case K::KeyDown:
            if (e.code < 0 || e.code >= vk::Count || phys_[size_t(e.code)]) return false;
            phys_[size_t(e.code)] = physPressed_[size_t(e.code)] = true;
            return true;
        case K::KeyUp:
            if (e.code < 0 || e.code >= vk::Count || !phys_[size_t(e.code)]) return false;
            phys_[size_t(e.code)] = false;
            physReleased_[size_t(e.code)] = true;
            return true;
        case K::MouseDown:
            if (e.code < 0 || e.code >= kButtons || mouseHeld_[e.code]) return false;
            mouseHeld_[e.code] = mousePressedEv_[e.code] = true;
            return true;
        case K::MouseUp:
            if (e.code < 0 || e.code >= kButtons || !mouseHeld_[e.code]) return false;
            mouseHeld_[e.code] = false;
            return true;
        case K::Pointer:
            if (e.x == px_ && e.y == py_) return false;
            px_ = e.x;
            py_ = e.y;
            return true;
        case K::Focus:
        case K::Blur:
            if (focus_ == (e.kind == K::Focus)) return false;
            focus_ = e.kind == K::Focus;
            return true;
        case K::Touch:
            if (touchSeen_) return false;
            touchSeen_ = true;
            return true;
        case K::Window:
            if (!(e.x >= 1 && e.y >= 1) || (int(e.x) == windowW_ && int(e.y) == windowH_)) return false;
            windowW_ = int(e.x);
            windowH_ = int(e.y);
            return true;
        default: return ApplyPad(e);
    }
}

bool Input::ApplyPad(const InputEvent& e) {
    using K = InputEvent::Kind;
    if (e.kind == K::PadAdd) {
        if (padConnected_) return false;
        padConnected_ = true;
        return true;
    }
    if (!padConnected_) return false;
    if (e.kind == K::PadRemove) {
        padConnected_ = false;
        padLostEv_ = true;
        padPhys_.fill(false);
        padAxis_.fill(0);
        return true;
    }
    if (e.kind == K::PadAxis) {
        if (e.code < 0 || e.code >= kPadAxes) return false;
        const int v = std::clamp(e.value, kAxisMin, kAxisMax);
        if (padAxis_[size_t(e.code)] == v) return false;
        padAxis_[size_t(e.code)] = v;
        return true;
    }
    const int i = PadIndex(PadButton(e.code));
    if (i < 0) return false;
    const bool down = e.kind == K::PadDown;
    if (padPhys_[size_t(i)] == down) return false;
    if (down) padPhysPressed_[size_t(i)] = true;
    padPhys_[size_t(i)] = down;
    return true;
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
    // No pad (or the stick at rest): no distance to work out.
    double m = x == 0 && y == 0 ? 0.0 : std::hypot(x, y);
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

bool Input::AnyKeyPressed() const { return pressed_.any(); }

bool Input::AnyPressed() const {
    if (pressed_.any() || AnyPadButtonPressed()) return true;
    for (bool p : stickPressed_) if (p) return true;
    return false;
}

void Input::BeginFrame(double screenW, double screenH) {
    frameEvents_.swap(pending_);
    pending_.clear();
    screenW_ = screenW;
    screenH_ = screenH;
    const Keys before = held_;
    held_ = phys_;
    for (int b = 0; b < kButtons; ++b) {
        mousePressed_[b] = mousePressedEv_[b];
    }
    // On-screen keys count as their key held while touched or clicked.
    double mx = px_ * screenW_, my = py_ * screenH_;
    for (auto& k : vkeys_) {
        k.down = vkeysLive_ && mouseHeld_[0] && mx >= k.x && mx < k.x + k.w && my >= k.y && my < k.y + k.h;
        if (k.down && k.key >= 0 && k.key < vk::Count) held_[size_t(k.key)] = true;
    }
    pressed_ = physPressed_ | (held_ & ~before & ~phys_);
    released_ = physReleased_ | (~held_ & before);
    physPressed_.reset();
    physReleased_.reset();
    for (int b = 0; b < kButtons; ++b) mousePressedEv_[b] = false;
    PadFrame();
}
