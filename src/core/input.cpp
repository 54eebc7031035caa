/*
 * Turns raw input events into the state that one frame of the game reads. Feed passes an event to
 * Apply, which updates the raw state and refuses what is out of range or changes nothing; accepted
 * events join pending_. BeginFrame then makes that list the frame's own, derives the frame's keys,
 * buttons and pads from the raw state and empties the press latches, so it belongs after the
 * frame's events and runs once per frame. The latches are kept apart from the held state, so a
 * press and release between two frames still counts as a press.
 */
#include "core/input.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr size_t kEventRoom = 64;  // events per frame before the lists grow
}  // namespace

// Both lists get the room because BeginFrame swaps their buffers.
Input::Input() {
    pending_.reserve(kEventRoom);
    frameEvents_.reserve(kEventRoom);
}

bool Input::Feed(const InputEvent& e) {
    if (!Apply(e)) return false;
    // Only the last pointer position of a frame matters to the game.
    using K = InputEvent::Kind;
    // Only neighbouring moves merge. A button event between two moves keeps both, so the list
    // still tells where the pointer was when the button changed.
    if (e.kind == K::Pointer && !pending_.empty() && pending_.back().kind == K::Pointer) pending_.back() = e;
    else pending_.push_back(e);
    return true;
}

bool Input::Apply(const InputEvent& e) {
    using K = InputEvent::Kind;
    switch (e.kind) {
        case K::KeyDown:
            // A key already down is refused, so a repeated KeyDown from a held key is not a second
            // press.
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
            // Written as a negated test so that NaN is refused too. Sizes are compared after
            // truncation: 800.6 against a stored 800 is no change.
            if (!(e.x >= 1 && e.y >= 1) || (int(e.x) == windowW_ && int(e.y) == windowH_)) return false;
            windowW_ = int(e.x);
            windowH_ = int(e.y);
            return true;
        case K::KeptList:
        case K::Kept: return ApplyKept(e);
        // Text changes no state here; a code in range is simply passed on in the event list.
        case K::Text: return e.code >= kTextFirst && e.code <= kTextLast;
        default: return ApplyPad(e);
    }
}

namespace {
// A kept match's event holds its result in the value's low bits and its
// mark above them.
constexpr int kKeptMarkBit = 4;
constexpr int kResultBits = 3;

// NaN fails the first comparison and 2.5 the last, so what passes converts to long without loss.
bool WholeIn(double v, long hi) { return v >= 0 && v <= double(hi) && v == std::floor(v); }
}  // namespace

InputEvent Input::KeptEvent(int place, const KeptMatch& m) {
    InputEvent e{InputEvent::Kind::Kept, place, double(m.number), double(m.hundredths)};
    // Result 2 with the mark packs to 2 | 4 = 6; KeptOf gets back 6 & 3 = 2 and a set mark.
    e.value = int(m.result) | (m.kept ? kKeptMarkBit : 0);
    return e;
}

KeptMatch Input::KeptOf(const InputEvent& e) {
    return {long(e.x), KeptMatch::Result(e.value & kResultBits), long(e.y), (e.value & kKeptMarkBit) != 0};
}

bool Input::ApplyKept(const InputEvent& e) {
    if (e.kind == InputEvent::Kind::KeptList) {
        if (e.code < 0 || e.code > kKeptListRoom || e.code == keptCount_) return false;
        // Places from the new count on are blanked, so a list cut from 5 to 3 and later grown
        // again shows no old matches.
        for (int i = e.code; i < kKeptListRoom; ++i) kept_[size_t(i)] = KeptMatch{};
        keptCount_ = e.code;
        return true;
    }
    const int result = e.value & kResultBits;
    // The numbers are checked before KeptOf casts them, and stray bits above the mark are refused
    // rather than dropped.
    if (e.code < 0 || e.code >= keptCount_ || !WholeIn(e.x, kMaxKeptNumber) || !WholeIn(e.y, kMaxKeptHundredths) ||
        result > int(KeptMatch::Result::Unfinished) || (e.value & ~(kResultBits | kKeptMarkBit)) != 0)
        return false;
    const KeptMatch m = KeptOf(e);
    if (kept_[size_t(e.code)] == m) return false;
    kept_[size_t(e.code)] = m;
    return true;
}

void Input::KeptListed(const std::vector<KeptMatch>& list) {
    const int n = std::min(int(list.size()), kKeptListRoom);
    // The count goes first: ApplyKept refuses a place at or beyond keptCount_.
    Feed({InputEvent::Kind::KeptList, n});
    for (int i = 0; i < n; ++i) Feed(KeptEvent(i, list[size_t(i)]));
}

bool Input::ApplyPad(const InputEvent& e) {
    using K = InputEvent::Kind;
    if (e.kind == K::BotDown || e.kind == K::BotUp) return ApplyBot(e);
    if (e.pad < 1 || e.pad > kPads) return false;
    PadFeed& p = pads_[size_t(e.pad - 1)];
    if (e.kind == K::PadAdd) {
        if (p.connected) return false;
        p.connected = true;
        // PadFrame skips idle pads, so a pad that comes back must be woken here.
        p.idle = false;
        return true;
    }
    if (!p.connected) return false;
    if (e.kind == K::PadRemove) {
        p.connected = false;
        p.lostEv = true;
        // Nothing stays held on an unplugged pad, but physPressed is left alone: a press made just
        // before the loss still reaches the next frame.
        p.phys.fill(false);
        p.axis.fill(0);
        return true;
    }
    if (e.kind == K::PadAxis) {
        if (e.code < 0 || e.code >= kPadAxes) return false;
        // Clamped before the comparison, so differing values beyond the same limit count as no
        // change.
        const int v = std::clamp(e.value, kAxisMin, kAxisMax);
        if (p.axis[size_t(e.code)] == v) return false;
        p.axis[size_t(e.code)] = v;
        return true;
    }
    const int i = PadIndex(PadButton(e.code));
    if (i < 0) return false;
    const bool down = e.kind == K::PadDown;
    if (p.phys[size_t(i)] == down) return false;
    if (down) p.physPressed[size_t(i)] = true;
    p.phys[size_t(i)] = down;
    return true;
}

// Reached before ApplyPad's range and connection checks, so a bot's actions need no connected pad.
bool Input::ApplyBot(const InputEvent& e) {
    if (e.code < 0 || e.code > int(Action::Ability)) return false;
    const int bit = BotBit(e.pad, Action(e.code));
    if (bit < 0) return false;
    const bool down = e.kind == InputEvent::Kind::BotDown;
    if (botPhys_[size_t(bit)] == down) return false;
    if (down) botPhysPressed_[size_t(bit)] = true;
    botPhys_[size_t(bit)] = down;
    return true;
}

double Input::PadState::AxisValue(PadAxis a) const {
    int i = int(a);
    if (i < 0 || i >= kPadAxes) return 0;
    return std::clamp(double(axis[size_t(i)]) / kAxisMax, -1.0, 1.0);
}

bool Input::AnyPadButtonPressed() const {
    for (bool p : any_.pressed) if (p) return true;
    return false;
}

void Input::PadFrameOf(PadFeed& p) {
    PadState& s = p.now;
    s.connected = p.connected;
    s.lost = p.lostEv;
    p.lostEv = false;
    s.held = p.phys;
    s.pressed = p.physPressed;
    p.physPressed.fill(false);
    s.axis = p.axis;
    // A radial deadzone: the stick's distance from the centre decides, so a
    // diagonal push is as easy as a straight one and a worn stick resting a
    // little off centre moves nothing.
    double x = s.AxisValue(PadAxis::LeftX), y = s.AxisValue(PadAxis::LeftY);
    // No pad (or the stick at rest): no distance to work out.
    double m = x == 0 && y == 0 ? 0.0 : std::hypot(x, y);
    if (m <= kStickDeadzone) {
        s.stickX = s.stickY = 0;
    } else {
        // Rescales the push to start from 0 at the deadzone's edge and keeps its direction. With a
        // deadzone of 0.2, a distance of 0.6 gives a length of 0.4 / 0.8 = 0.5; a corner push
        // beyond 1 is capped at 1.
        double k = std::min(1.0, (m - kStickDeadzone) / (1 - kStickDeadzone)) / m;
        s.stickX = x * k;
        s.stickY = y * k;
    }
    const double push[] = {-s.stickY, s.stickY, -s.stickX, s.stickX};  // up, down, left, right
    // A loss counts as busy so that one more frame runs and clears `lost`; going idle at once
    // would leave it set.
    bool busy = s.connected || s.lost;
    for (size_t d = 0; d < s.stickHeld.size(); ++d) {
        bool was = s.stickHeld[d];
        // Starting a push and keeping it have separate thresholds; with the second one lower, a
        // stick trembling near the first does not press again and again.
        s.stickHeld[d] = push[d] > (was ? kStickLetGo : kStickPush);
        s.stickPressed[d] = s.stickHeld[d] && !was;
        busy = busy || s.stickHeld[d] || s.stickPressed[d];
    }
    for (size_t i = 0; i < s.held.size(); ++i) busy = busy || s.held[i] || s.pressed[i];
    // Unplugged and let go: the frames change nothing until it comes back.
    p.idle = !busy;
}

void Input::PadFrame() {
    any_ = PadState{};
    // Below any real push, so the first pad that is not idle supplies the axes even with its stick
    // at rest.
    double reach = -1;
    for (PadFeed& p : pads_) {
        if (p.idle) continue;
        PadFrameOf(p);
        const PadState& s = p.now;
        any_.connected = any_.connected || s.connected;
        any_.lost = any_.lost || s.lost;
        for (size_t i = 0; i < s.held.size(); ++i) {
            any_.held[i] = any_.held[i] || s.held[i];
            any_.pressed[i] = any_.pressed[i] || s.pressed[i];
        }
        for (size_t d = 0; d < s.stickHeld.size(); ++d) {
            any_.stickHeld[d] = any_.stickHeld[d] || s.stickHeld[d];
            any_.stickPressed[d] = any_.stickPressed[d] || s.stickPressed[d];
        }
        // The stick and the axes of the pad pushed furthest (the first of equals).
        const double r = std::fabs(s.stickX) + std::fabs(s.stickY);
        if (r > reach) {
            reach = r;
            any_.stickX = s.stickX;
            any_.stickY = s.stickY;
            any_.axis = s.axis;
        }
    }
    botHeld_ = botPhys_;
    botPressed_ = botPhysPressed_;
    botPhysPressed_.reset();
}

bool Input::AnyKeyPressed() const { return pressed_.any(); }

bool Input::AnyPressed() const {
    if (pressed_.any() || AnyPadButtonPressed()) return true;
    for (bool p : any_.stickPressed) if (p) return true;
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
        // The right and bottom edges are excluded, so a point on the border of two adjoining keys
        // presses one of them.
        k.down = vkeysLive_ && mouseHeld_[0] && mx >= k.x && mx < k.x + k.w && my >= k.y && my < k.y + k.h;
        if (k.down && k.key >= 0 && k.key < vk::Count) held_[size_t(k.key)] = true;
    }
    // Physical presses come from the latch; the second part adds keys that only an on-screen key
    // has just brought down. A key tapped between two frames is both pressed and released here,
    // though never held.
    pressed_ = physPressed_ | (held_ & ~before & ~phys_);
    released_ = physReleased_ | (~held_ & before);
    physPressed_.reset();
    physReleased_.reset();
    for (int b = 0; b < kButtons; ++b) mousePressedEv_[b] = false;
    PadFrame();
}

bool PadPressedAnything(const Input::PadState& pad) {
    for (bool p : pad.pressed)
        if (p) return true;
    for (bool p : pad.stickPressed)
        if (p) return true;
    return false;
}
