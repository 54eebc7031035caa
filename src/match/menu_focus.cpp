#include "match/menu_focus.h"

#include <cmath>

#include "core/actions.h"
#include "core/gfx.h"
#include "core/mathx.h"
#include "core/runtime.h"
#include "core/vk.h"

namespace {
double CentreX(const FocusControl& c) { return c.hit.x + c.hit.w / 2; }
double CentreY(const FocusControl& c) { return c.hit.y + c.hit.h / 2; }

// How far a control lies in a direction: along it, and across it (which
// counts double, so that the control straight ahead wins over a nearer one
// off to the side). Negative `along`: it is not that way at all.
void Offset(const FocusControl& from, const FocusControl& to, FocusDir d, double& along, double& across) {
    double dx = CentreX(to) - CentreX(from), dy = CentreY(to) - CentreY(from);
    switch (d) {
        case FocusDir::Up: along = -dy; across = std::fabs(dx); break;
        case FocusDir::Down: along = dy; across = std::fabs(dx); break;
        case FocusDir::Left: along = -dx; across = std::fabs(dy); break;
        case FocusDir::Right: along = dx; across = std::fabs(dy); break;
    }
}

// A frame of thickness `t` just inside the rounded rectangle (x, y, w, h),
// its pieces side by side so that a translucent colour stays even.
void RoundedFrame(Renderer& g, double x, double y, double w, double h, double r, double t, Color c, double a) {
    r = std::max(t, std::min(r, std::min(w, h) / 2));
    g.Rect(x + r, y, x + w - r, y + t, c, a);
    g.Rect(x + r, y + h - t, x + w - r, y + h, c, a);
    g.Rect(x, y + r, x + t, y + h - r, c, a);
    g.Rect(x + w - t, y + r, x + w, y + h - r, c, a);
    g.Ring(x + w - r, y + r, r, r - t, 0, 90, c, a);
    g.Ring(x + r, y + r, r, r - t, 90, 180, c, a);
    g.Ring(x + r, y + h - r, r, r - t, 180, 270, c, a);
    g.Ring(x + w - r, y + h - r, r, r - t, 270, 360, c, a);
}

constexpr Color kOutline{42, 22, 34};    // the art's warm near-black
constexpr Color kGold{255, 200, 87};     // the frame
constexpr Color kGoldLight{255, 236, 170};
constexpr Color kGlow{255, 130, 50};     // added over the picture
constexpr Color kPennant{255, 77, 119};  // the player's team colour
}  // namespace

void MenuFocus::SetControls(std::vector<FocusControl> controls) {
    controls_ = std::move(controls);
    if (!Find(focused_)) FocusFirst();
}

void MenuFocus::FocusFirst() {
    focused_.clear();
    for (const FocusControl& c : controls_)
        if (c.enabled) {
            focused_ = c.id;
            return;
        }
}

void MenuFocus::Reset(std::string_view id) {
    focused_ = std::string(id);
    lit_ = true;
    byPointer_ = false;
}

const FocusControl* MenuFocus::Find(std::string_view id) const {
    if (id.empty()) return nullptr;
    for (const FocusControl& c : controls_)
        if (c.id == id) return &c;
    return nullptr;
}

const FocusControl* MenuFocus::At(double px, double py) const {
    for (const FocusControl& c : controls_)
        if (c.enabled && c.Contains(px, py)) return &c;
    return nullptr;
}

void MenuFocus::Focus(const std::string& id, bool byPointer) {
    focused_ = id;
    lit_ = true;
    byPointer_ = byPointer;
}

void MenuFocus::Show() {
    if (!Find(focused_)) FocusFirst();
    lit_ = true;
    byPointer_ = false;
}

bool MenuFocus::Move(FocusDir d) {
    const FocusControl* from = Find(focused_);
    if (!from) return Step(1);
    const FocusControl* best = nullptr;
    double bestScore = 0;
    for (const FocusControl& c : controls_) {
        if (&c == from || !c.enabled) continue;
        double along = 0, across = 0;
        Offset(*from, c, d, along, across);
        if (along <= 0) continue;
        double score = along + 2 * across;
        if (!best || score < bestScore) {
            best = &c;
            bestScore = score;
        }
    }
    if (!best) return false;
    Focus(best->id, false);
    return true;
}

bool MenuFocus::Step(int delta) {
    const int n = int(controls_.size());
    if (n == 0 || delta == 0) return false;
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (controls_[size_t(i)].id == focused_) at = i;
    const int dir = delta > 0 ? 1 : -1;
    if (at < 0) at = dir > 0 ? -1 : n;  // from outside the list: its first or last
    for (int k = 1; k <= n; ++k) {
        int i = ((at + dir * k) % n + n) % n;
        const FocusControl& c = controls_[size_t(i)];
        if (!c.enabled) continue;
        if (c.id == focused_) return false;
        Focus(c.id, false);
        return true;
    }
    return false;
}

MenuEvent MenuFocus::Update(Runtime& rt, std::string_view screen, double px, double py, const MenuKeys& keys) {
    const Input& in = rt.input;
    MenuEvent ev;
    // The pointer takes the focus when it moves onto a control (a pointer at
    // rest under a control the keys have left takes nothing back).
    const bool pointerMoved = havePointer_ && (px != lastPx_ || py != lastPy_);
    havePointer_ = true;
    lastPx_ = px;
    lastPy_ = py;
    const FocusControl* under = At(px, py);
    if (pointerMoved) {
        if (under) Focus(under->id, true);
        else if (byPointer_) lit_ = false;
    }
    if (in.MousePressed(0) && under) {
        Focus(under->id, true);
        ev.clicked = under->id;
    }

    // Keys and pad: while the focus is hidden the first of them shows it.
    int step = 0;
    bool dirPressed = false;
    FocusDir dir = FocusDir::Down;
    auto ask = [&](Action a, FocusDir d) {
        if (!dirPressed && ActionPressed(in, a)) {
            dir = d;
            dirPressed = true;
        }
    };
    if (keys.upDown) {
        if (keys.upDownInOrder) {
            if (ActionPressed(in, Action::MenuUp)) step = -1;
            else if (ActionPressed(in, Action::MenuDown)) step = 1;
        } else {
            ask(Action::MenuUp, FocusDir::Up);
            ask(Action::MenuDown, FocusDir::Down);
        }
    }
    if (keys.leftRight) {
        ask(Action::MenuLeft, FocusDir::Left);
        ask(Action::MenuRight, FocusDir::Right);
    }
    if (ActionPressed(in, Action::MenuNext)) step = 1;
    else if (ActionPressed(in, Action::MenuPrev)) step = -1;
    const bool activate = PadPressed(in, Action::MenuActivate) ||
                          KeysPressed(in, Action::MenuActivate, keys.enterActivates ? -1 : vk::Enter);
    if (dirPressed || step != 0 || activate) {
        if (!Lit()) {
            Show();
        } else {
            std::string before = focused_;
            if (dirPressed) Move(dir);
            else if (step != 0) Step(step);
            byPointer_ = false;
            ev.moved = focused_ != before;
            const FocusControl* c = Find(focused_);
            if (activate && !dirPressed && step == 0 && c && c->enabled) ev.activated = c->id;
        }
    }
    ev.back = PadPressed(in, Action::MenuBack) || (keys.escapeBacks && KeysPressed(in, Action::MenuBack));

    rt.menuFocus.screen = std::string(screen);
    rt.menuFocus.control = focused_;
    rt.menuFocus.lit = Lit();
    return ev;
}

void MenuFocus::Draw(Renderer& g, double frame, double alpha) const {
    const FocusControl* c = Find(focused_);
    if (!c || !Lit() || alpha <= 0) return;
    const FocusRect& r = c->look.w > 0 && c->look.h > 0 ? c->look : c->hit;
    const double pulse = 0.5 + 0.5 * std::sin(2 * mathx::kPi * frame / kPulseFrames);
    const double bob = kBobPx * std::sin(2 * mathx::kPi * frame / kBobFrames);
    // A disabled control shows where the focus is, without the glow.
    const double a = c->enabled ? alpha : alpha * 0.4;
    const double m = kMarginPx;
    const double x = r.x - m, y = r.y - m, w = r.w + 2 * m, h = r.h + 2 * m;
    if (c->enabled) {
        g.SetBlend(Blend::Add);
        for (int i = 0; i < 3; ++i) {
            double e = 4 + 5.0 * i;
            RoundedFrame(g, x - e, y - e, w + 2 * e, h + 2 * e, kCornerPx + e, 5, kGlow,
                         a * (0.22 - 0.06 * i) * (0.6 + 0.4 * pulse));
        }
        g.SetBlend(Blend::Normal);
    }
    RoundedFrame(g, x - 2, y - 2, w + 4, h + 4, kCornerPx + 2, 7, kOutline, a * 0.85);
    RoundedFrame(g, x, y, w, h, kCornerPx, 3, kGold, a);
    RoundedFrame(g, x + 1, y + 1, w - 2, h - 2, kCornerPx - 1, 1, kGoldLight, a * 0.6 * pulse);

    // The pennant: a cloth tab pointing at the control, above it, or below
    // it when the control stands at the top of the screen.
    const double cx = r.x + r.w / 2, half = 11, len = 20, gap = 8;
    const bool above = y - gap - len - kBobPx > 0;
    const double tip = above ? y - gap + bob : y + h + gap - bob;
    const double base = above ? tip - len : tip + len;
    const double notch = above ? base + 6 : base - 6;
    auto tab = [&](double grow, Color col, double alpha) {
        const double t = tip + (above ? grow : -grow), b = base + (above ? -grow : grow);
        g.Fan({{cx, (t + b) / 2}, {cx, t}, {cx + half + grow, b}, {cx, above ? notch - grow : notch + grow},
               {cx - half - grow, b}, {cx, t}},
              col, alpha);
    };
    tab(3, kOutline, a * 0.9);
    tab(0, kPennant, a);
}
