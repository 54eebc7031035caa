#include "core/input.h"

bool Input::Feed(const InputEvent& e) {
    using K = InputEvent::Kind;
    switch (e.kind) {
        case K::KeyDown:
            if (e.code < 0 || e.code >= vk::Count || phys_[e.code]) return false;
            phys_[e.code] = physPressed_[e.code] = true;
            break;
        case K::KeyUp:
            if (e.code < 0 || e.code >= vk::Count || !phys_[e.code]) return false;
            phys_[e.code] = false;
            physReleased_[e.code] = true;
            break;
        case K::MouseDown:
            if (e.code < 0 || e.code >= kButtons || mouseHeld_[e.code]) return false;
            mouseHeld_[e.code] = mousePressedEv_[e.code] = true;
            break;
        case K::MouseUp:
            if (e.code < 0 || e.code >= kButtons || !mouseHeld_[e.code]) return false;
            mouseHeld_[e.code] = false;
            break;
        case K::Pointer:
            if (e.x == px_ && e.y == py_) return false;
            px_ = e.x;
            py_ = e.y;
            break;
        case K::Focus:
        case K::Blur:
            if (focus_ == (e.kind == K::Focus)) return false;
            focus_ = e.kind == K::Focus;
            break;
    }
    // Only the last pointer position of a frame matters to the game.
    if (e.kind == K::Pointer && !pending_.empty() && pending_.back().kind == K::Pointer) pending_.back() = e;
    else pending_.push_back(e);
    return true;
}

bool Input::AnyKeyPressed() const {
    for (bool p : pressed_) if (p) return true;
    return false;
}

void Input::BeginFrame(double screenW, double screenH) {
    frameEvents_.swap(pending_);
    pending_.clear();
    screenW_ = screenW;
    screenH_ = screenH;
    std::array<bool, vk::Count> before = held_;
    held_ = phys_;
    for (int b = 0; b < kButtons; ++b) {
        mousePressed_[b] = mousePressedEv_[b];
    }
    // On-screen keys count as their key held while touched or clicked.
    double mx = px_ * screenW_, my = py_ * screenH_;
    for (auto& k : vkeys_) {
        k.down = mouseHeld_[0] && mx >= k.x && mx < k.x + k.w && my >= k.y && my < k.y + k.h;
        if (k.down) held_[k.key] = true;
    }
    for (int i = 0; i < vk::Count; ++i) {
        pressed_[i] = physPressed_[i] || (held_[i] && !before[i] && !phys_[i]);
        released_[i] = physReleased_[i] || (!held_[i] && before[i]);
    }
    physPressed_.fill(false);
    physReleased_.fill(false);
    for (int b = 0; b < kButtons; ++b) mousePressedEv_[b] = false;
}
