#include "match/menu_focus.h"

#include <cmath>

#include "core/actions.h"
#include "core/gfx.h"
#include "core/mathx.h"
#include "core/runtime.h"
#include "core/sprites.h"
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
}  // namespace

FocusRect SpriteLook(int sprite, double x, double y) {
    const SpriteInfo& s = Sprites().Get(sprite);
    return {x - s.xorig, y - s.yorig, s.w, s.h};
}

void MenuFocus::SetControls(std::vector<FocusControl> controls) {
    controls_ = std::move(controls);
    if (!Find(focused_)) FocusFirst();
}

void MenuFocus::KeepControls() {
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

bool MenuFocus::Open(std::string_view screen, std::string_view defaultId, uint64_t frame) {
    const bool open = screen_ != screen || frame_ + 1 != frame;
    screen_ = std::string(screen);
    frame_ = frame;
    if (!open) return false;
    Reset(defaultId);
    havePointer_ = false;  // the pointer's place now is where it rests, not a move
    player_ = 1;           // a screen opened anew is player 1's until someone moves its focus
    return true;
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

namespace {
// The screen's pads asked for an action: all together, or those it lets in.
bool PadsPressed(const Input& in, Action a, const MenuKeys& keys) {
    if (keys.pads == ~0u) return PadPressed(in, a);
    for (int id = 1; id <= Input::kPads; ++id)
        if ((keys.pads >> (id - 1) & 1u) && PadPressed(in, a, id)) return true;
    return false;
}
bool IsArrowAction(Action a) {
    return a == Action::MenuUp || a == Action::MenuDown || a == Action::MenuLeft || a == Action::MenuRight;
}
// An action by the keys and pads the screen lets move its focus.
bool Asked(const Input& in, Action a, const MenuKeys& keys) {
    if (keys.arrows && keys.pads == ~0u) return ActionPressed(in, a);
    bool key = false;
    if (keys.arrows || !IsArrowAction(a)) key = KeysPressed(in, a);
    else if (a == Action::MenuUp || a == Action::MenuDown)
        for (int k : a == Action::MenuUp ? keys.upKeys : keys.downKeys) key = key || (k >= 0 && in.Pressed(k));
    return key || PadsPressed(in, a, keys);
}
// The same devices hold the action down (a held direction repeats only for them).
bool HeldBy(const Input& in, Action a, const MenuKeys& keys) {
    bool key = false;
    if (keys.arrows || !IsArrowAction(a)) key = KeysHeld(in, a);
    else if (a == Action::MenuUp || a == Action::MenuDown)
        for (int k : a == Action::MenuUp ? keys.upKeys : keys.downKeys) key = key || (k >= 0 && in.Held(k));
    if (key) return true;
    if (keys.pads == ~0u) return PadHeld(in, a);
    for (int id = 1; id <= Input::kPads; ++id)
        if ((keys.pads >> (id - 1) & 1u) && PadHeld(in, a, id)) return true;
    return false;
}
}  // namespace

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
        if (under) {
            Focus(under->id, true);
            player_ = 1;  // the pointer is player 1's
        }
        else if (byPointer_) lit_ = false;
    }
    if (in.MousePressed(0) && under) {
        Focus(under->id, true);
        player_ = 1;
        ev.clicked = under->id;
    }

    // Keys and pad: while the focus is hidden the first of them shows it.
    // Most frames nothing at all is pressed, and then none of them is asked.
    // A held direction repeats (rt.menuRepeat) on frames that press nothing.
    if (in.AnyPressed() || rt.menuRepeat.Any()) {
        // Player 1's devices press a direction; a held one repeats.
        auto held = [&](Action a) { return Asked(in, a, keys) || (rt.menuRepeat.Fires(a) && HeldBy(in, a, keys)); };
        int step = 0;
        bool dirPressed = false;
        FocusDir dir = FocusDir::Down;
        auto ask = [&](Action a, FocusDir d) {
            if (!dirPressed && held(a)) {
                dir = d;
                dirPressed = true;
            }
        };
        if (keys.upDown) {
            if (keys.upDownInOrder) {
                if (held(Action::MenuUp)) step = -1;
                else if (held(Action::MenuDown)) step = 1;
            } else {
                ask(Action::MenuUp, FocusDir::Up);
                ask(Action::MenuDown, FocusDir::Down);
            }
        }
        if (keys.leftRight) {
            ask(Action::MenuLeft, FocusDir::Left);
            ask(Action::MenuRight, FocusDir::Right);
        }
        if (Asked(in, Action::MenuNext, keys)) step = 1;
        else if (Asked(in, Action::MenuPrev, keys)) step = -1;
        const bool activate = PadsPressed(in, Action::MenuActivate, keys) ||
                              KeysPressed(in, Action::MenuActivate, keys.enterActivates ? -1 : vk::Enter);
        if (dirPressed || step != 0 || activate) {
            player_ = PlayerWhoPressed(in, rt.players, rt.g.slots);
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
        ev.back = PadsPressed(in, Action::MenuBack, keys) || (keys.escapeBacks && KeysPressed(in, Action::MenuBack));
    }

    rt.menuFocus.screen = std::string(screen);
    rt.menuFocus.control = focused_;
    rt.menuFocus.lit = Lit();
    rt.menuFocus.player = player_;
    return ev;
}

namespace {
// The pennant's box on one side of the frame (x, y, w, h), bob included.
FocusRect PennantBox(PennantSide side, double x, double y, double w, double h) {
    const double len = MenuFocus::kPennantPx + MenuFocus::kPennantGapPx + MenuFocus::kBobPx;
    const double half = MenuFocus::kPennantPx * 0.6;
    switch (side) {
        case PennantSide::Above: return {x + w / 2 - half, y - len, 2 * half, len};
        case PennantSide::Below: return {x + w / 2 - half, y + h, 2 * half, len};
        case PennantSide::Left: return {x - len, y + h / 2 - half, len, 2 * half};
        default: return {x + w, y + h / 2 - half, len, 2 * half};
    }
}

bool Overlaps(const FocusRect& a, const FocusRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

const FocusRect& LookOf(const FocusControl& c) { return c.look.w > 0 && c.look.h > 0 ? c.look : c.hit; }
}  // namespace

void MenuFocus::Draw(Renderer& g, double frame, double alpha, PennantSide side) const {
    // Nothing but drawing follows: with nothing to draw into (the headless run) it is left out.
    if (!g.Active()) return;
    const FocusControl* c = Find(focused_);
    if (!c || !Lit() || alpha <= 0) return;
    const FocusRect& r = LookOf(*c);
    const double pulse = 0.5 + 0.5 * std::sin(2 * mathx::kPi * frame / kPulseFrames);
    const double bob = kBobPx * std::sin(2 * mathx::kPi * frame / kBobFrames);
    // A disabled control shows where the focus is, without the glow.
    const double a = c->enabled ? alpha : alpha * 0.4;
    const double m = kMarginPx;
    const double x = r.x - m, y = r.y - m, w = r.w + 2 * m, h = r.h + 2 * m;
    if (c->enabled) {
        g.SetBlend(Blend::Add);
        for (int i = 0; i < 3; ++i) {
            double e = 3 + 5.0 * i;
            RoundedFrame(g, x - e, y - e, w + 2 * e, h + 2 * e, kCornerPx + e, 5, kGlow,
                         a * (0.45 - 0.12 * i) * (0.6 + 0.4 * pulse));
        }
        g.SetBlend(Blend::Normal);
    }
    RoundedFrame(g, x - 3, y - 3, w + 6, h + 6, kCornerPx + 3, 9, kOutline, a * 0.9);
    RoundedFrame(g, x - 1, y - 1, w + 2, h + 2, kCornerPx + 1, 5, kGold, a);
    RoundedFrame(g, x, y, w, h, kCornerPx, 2, kGoldLight, a * (0.5 + 0.5 * pulse));

    // The pennant: the first side, from the one asked for, where it stands
    // on the screen and clear of the other controls.
    const PennantSide order[] = {side, PennantSide::Above, PennantSide::Left, PennantSide::Below, PennantSide::Right};
    PennantSide at = side;
    for (PennantSide s : order) {
        FocusRect box = PennantBox(s, x - 3, y - 3, w + 6, h + 6);
        bool clear = box.x >= 0 && box.y >= 0;
        for (const FocusControl& o : controls_)
            if (&o != c && Overlaps(box, LookOf(o))) clear = false;
        if (clear) {
            at = s;
            break;
        }
    }
    // Its tip, and the way from the tip back to its tail (a unit vector).
    double tx = 0, ty = 0, ux = 0, uy = 0;
    const double gap = kPennantGapPx + 3;
    switch (at) {
        case PennantSide::Above: tx = x + w / 2; ty = y - gap; uy = -1; break;
        case PennantSide::Below: tx = x + w / 2; ty = y + h + gap; uy = 1; break;
        case PennantSide::Left: tx = x - gap; ty = y + h / 2; ux = -1; break;
        case PennantSide::Right: tx = x + w + gap; ty = y + h / 2; ux = 1; break;
    }
    tx += ux * bob;
    ty += uy * bob;
    const double len = kPennantPx, half = kPennantPx * 0.5, notch = kPennantPx * 0.3;
    // A swallowtail flag: the tip, the two tails and the notch between them.
    auto flag = [&](double grow, Color col, double alpha) {
        const double l = len + grow, hw = half + grow;
        const double px = -uy, py = ux;  // across the flag
        Point tip{tx - ux * grow, ty - uy * grow};
        Point tailA{tx + ux * l + px * hw, ty + uy * l + py * hw};
        Point tailB{tx + ux * l - px * hw, ty + uy * l - py * hw};
        Point mid{tx + ux * (l - notch - grow), ty + uy * (l - notch - grow)};
        Point centre{tx + ux * l * 0.45, ty + uy * l * 0.45};
        g.Fan({centre, tip, tailA, mid, tailB, tip}, col, alpha);
    };
    flag(3, kOutline, a * 0.95);
    flag(0, kGold, a);
    flag(-4, kGoldLight, a * 0.7);
}
