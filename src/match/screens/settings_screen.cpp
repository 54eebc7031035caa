#include "match/screens/settings_screen.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/actions.h"
#include "core/key_names.h"
#include "core/runtime.h"
#include "core/settings_store.h"
#include "core/sprites.h"
#include "core/vk.h"

namespace {
// The layout, in screen pixels from the panel's top and the screen's centre.
constexpr double kPanelH = 600;
constexpr double kPanelDown = 12;     // the panel sits a little below the middle
constexpr double kTitleY = 42;        // the ribbon's middle
constexpr double kFirstRowY = 106;    // the middle of the first row
constexpr double kRowStep = 48;
constexpr double kRowH = 44;
// The columns' edges from the screen's centre: inside the parchment with the
// focus frame, and a gap between them that holds the focus pennant.
constexpr double kLeftColumnL = -435, kLeftColumnR = -15;
constexpr double kRightColumnL = 40, kRightColumnR = 435;
constexpr double kHintY = 540;
constexpr double kLabelInset = 10;
// Within the left column, from the screen's centre: the arrows, the volume bar and its number.
constexpr double kLessX = -205, kMoreX = -35;
constexpr double kBarLeft = -185, kBarRight = -95, kBarH = 14;
constexpr double kNumberX = -71;
constexpr double kChoiceX = -120;     // a choice's tab
constexpr double kChoiceScale = 0.7;
// Within the right column: the key tabs and the wide buttons.
constexpr double kKeyX = 330;
constexpr double kButtonX = 240, kButtonScale = 1.5;
constexpr int kRightRowOf[] = {1, 2, 3, 4, 5, 7};  // KeyLeft … Back on the right column's grid
constexpr double kVeilAlpha = 0.6;

constexpr Color kInk{42, 22, 34};        // the art's outline colour, for text on the parchment
constexpr Color kCrimson{170, 36, 89};   // captions and hints
constexpr Color kGold{255, 201, 60};
constexpr Color kEmpty{94, 23, 51};
constexpr Color kVeil{43, 18, 46};

double Top(const Runtime& rt) { return rt.world.screenH / 2 + kPanelDown - kPanelH / 2; }
double Middle(const Runtime& rt) { return rt.world.screenW / 2; }

// The middle of a row's line on its column's grid.
double RowY(const Runtime& rt, SettingRow r) {
    int i = int(r);
    int line = i < kLeftColumnRows ? i : kRightRowOf[i - kLeftColumnRows];
    return Top(rt) + kFirstRowY + kRowStep * line;
}

bool LeftColumn(SettingRow r) { return int(r) < kLeftColumnRows; }

FocusRect RowRect(const Runtime& rt, SettingRow r) {
    const double l = LeftColumn(r) ? kLeftColumnL : kRightColumnL, rr = LeftColumn(r) ? kLeftColumnR : kRightColumnR;
    return {Middle(rt) + l, RowY(rt, r) - kRowH / 2, rr - l, kRowH};
}

// A small gold arrow with the art's outline, pointing left (dir -1) or right (+1).
void Arrow(Renderer& g, double x, double y, int dir) {
    const double d = dir;
    g.Fan({{x, y}, {x + 12 * d, y}, {x - 8 * d, y - 12}, {x - 8 * d, y + 12}, {x + 12 * d, y}}, kInk, 1);
    g.Fan({{x, y}, {x + 7 * d, y}, {x - 5 * d, y - 7}, {x - 5 * d, y + 7}, {x + 7 * d, y}}, kGold, 1);
}

void Label(Renderer& g, double x, double y, const std::string& text, Font font, Color c, HAlign h = HAlign::Left) {
    TextParams t;
    t.font = font;
    t.color = c;
    t.halign = h;
    t.valign = VAlign::Middle;
    g.Text(x, y, text, t);
}

// A cloth tab with a word on it; gold (with dark text) while it waits for a key.
void Tab(Renderer& g, double x, double y, double scale, const std::string& text, bool gold) {
    DrawParams p;
    p.xscale = scale;
    p.yscale = std::min(1.0, scale);
    g.Sprite(SPR(sGUISettingsTab), gold ? 1 : 0, x, y, p);
    TextParams t;
    t.font = Font::Normal;
    t.halign = HAlign::Center;
    t.valign = VAlign::Middle;
    t.color = gold ? kInk : Color::White();
    t.shadow = !gold;
    g.Text(x, y + 1, text, t);
}

void VolumeBar(Renderer& g, double xc, double y, int value) {
    const double l = xc + kBarLeft, r = xc + kBarRight, t = y - kBarH / 2, b = y + kBarH / 2;
    g.Rect(l - 3, t - 3, r + 3, b + 3, kInk, 1);
    g.Rect(l, t, r, b, kEmpty, 0.35);
    g.Rect(l, t, l + (r - l) * value / Volumes::kMax, b, kGold, 1);
    // Notches at every step.
    for (int v = kVolumeStep; v < Volumes::kMax; v += kVolumeStep) {
        double x = l + (r - l) * v / Volumes::kMax;
        g.Rect(x - 1, t, x + 1, b, kInk, 0.35);
    }
}

// The first key pressed this frame, or -1.
int PressedKey(const Input& in) {
    for (int code = 0; code < vk::Count; ++code)
        if (in.Pressed(code)) return code;
    return -1;
}

std::string Refusal(const Runtime& rt, int code) {
    if (keynames::Name(code).empty()) return "THAT KEY CANNOT BE USED";
    std::string shown = KeyShown(rt, code);
    if (code == vk::Letter('F')) return shown + " SWITCHES FULL SCREEN";
    if (code == vk::Escape) return shown + " CANCELS";
    return shown + " PAUSES THE JOUST";
}
}  // namespace

void SettingsScreen::Open(Runtime& rt) {
    open_ = true;
    waiting_ = SettingRow::Count;
    note_.clear();
    Layout(rt);
    focus_.Reset(InfoOf(SettingRow::Master).id);
}

void SettingsScreen::Layout(const Runtime& rt) {
    std::vector<FocusControl> controls;
    for (int i = 0; i < kSettingRows; ++i) controls.emplace_back(InfoOf(SettingRow(i)).id, RowRect(rt, SettingRow(i)));
    focus_.SetControls(std::move(controls));
}

SettingRow SettingsScreen::Focused() const {
    for (int i = 0; i < kSettingRows; ++i)
        if (focus_.Focused() == InfoOf(SettingRow(i)).id) return SettingRow(i);
    return SettingRow::Count;
}

void SettingsScreen::Close(Runtime& rt) {
    open_ = false;
    waiting_ = SettingRow::Count;
    SaveSettingsIfChanged(rt);
}

void SettingsScreen::WaitForKey(Runtime& rt) {
    const Input& in = rt.input;
    rt.menuFocus = {"settings", InfoOf(waiting_).id, true};
    if (in.Pressed(vk::Escape) || PadPressed(in, Action::MenuBack)) {
        waiting_ = SettingRow::Count;
        note_.clear();
        return;
    }
    int code = PressedKey(in);
    if (code < 0) return;
    if (BindKey(rt, waiting_, code)) {
        waiting_ = SettingRow::Count;
        note_.clear();
    } else {
        note_ = Refusal(rt, code);
    }
}

void SettingsScreen::Use(Runtime& rt, SettingRow r) {
    switch (InfoOf(r).kind) {
        case RowKind::Volume:
        case RowKind::Choice: StepRow(rt, r, 1); break;
        case RowKind::Key: waiting_ = r; break;
        case RowKind::Button:
            if (r == SettingRow::ResetKeys) ResetKeys(rt);
            else Close(rt);
            break;
    }
}

void SettingsScreen::Click(Runtime& rt, SettingRow r, double px) {
    const double x = px - Middle(rt);
    switch (InfoOf(r).kind) {
        case RowKind::Volume:
            if (x >= kBarLeft && x <= kBarRight) {
                // On the bar: the nearest step.
                double f = (x - kBarLeft) / (kBarRight - kBarLeft);
                SetVolume(rt, r, int(std::lround(f * Volumes::kMax / kVolumeStep)) * kVolumeStep);
            } else if (x > kBarLeft - 40 && x < kBarLeft) {
                StepRow(rt, r, -1);
            } else if (x > kBarRight) {
                StepRow(rt, r, 1);
            }
            break;
        case RowKind::Choice: StepRow(rt, r, x < kChoiceX ? -1 : 1); break;
        default: Use(rt, r); break;
    }
}

void SettingsScreen::Update(Runtime& rt) {
    if (!open_) return;
    Layout(rt);
    if (waiting_ != SettingRow::Count) {
        WaitForKey(rt);
        return;
    }
    const Input& in = rt.input;
    MenuKeys keys;
    keys.leftRight = false;  // they change values
    keys.upDownInOrder = true;
    keys.escapeBacks = true;
    MenuEvent ev = focus_.Update(rt, "settings", rt.world.MouseGuiX(), rt.world.MouseGuiY(), keys);
    if (ev.back) {
        Close(rt);
        return;
    }
    const SettingRow r = Focused();
    if (r == SettingRow::Count) return;
    // A held Left / Right repeats along a volume's bar and across the columns;
    // a choice of two or three words changes once a press (held, it would flicker).
    const RowKind k = InfoOf(r).kind;
    auto asked = [&](Action a) {
        return k == RowKind::Choice ? ActionPressed(in, a) : MenuDirPressed(in, rt.menuRepeat, a);
    };
    const int dir = asked(Action::MenuLeft) ? -1 : asked(Action::MenuRight) ? 1 : 0;
    if (dir != 0) {
        if (k == RowKind::Volume || k == RowKind::Choice) StepRow(rt, r, dir);
        else focus_.Move(dir < 0 ? FocusDir::Left : FocusDir::Right);
    }
    if (!ev.activated.empty()) Use(rt, r);
    else if (!ev.clicked.empty()) Click(rt, r, rt.world.MouseGuiX());
}

void SettingsScreen::Draw(Runtime& rt) {
    if (!open_) return;
    Renderer& g = *rt.gfx;
    if (!g.Active()) return;
    const double Ws = rt.world.screenW, Hs = rt.world.screenH, xc = Middle(rt), top = Top(rt);
    g.Rect(-10, -10, Ws + 10, Hs + 10, kVeil, kVeilAlpha);
    g.Sprite(SPR(sGUISettingsBG), 0, xc, top + kPanelH / 2, DrawParams{});
    TextParams title;
    title.font = Font::Big;
    title.halign = HAlign::Center;
    title.valign = VAlign::Middle;
    title.shadow = true;
    g.Text(xc, top + kTitleY, "SETTINGS", title);
    const double rightMiddle = xc + (kRightColumnL + kRightColumnR) / 2;
    Label(g, rightMiddle, top + kFirstRowY, "PLAYER 1 KEYS", Font::Normal, kCrimson, HAlign::Center);
    Label(g, rightMiddle, top + kFirstRowY + kRowStep * 6, "ARROW KEYS AND GAMEPAD WORK TOO",
          Font::Small, kCrimson, HAlign::Center);

    for (int i = 0; i < kSettingRows; ++i) {
        const SettingRow r = SettingRow(i);
        const RowInfo& info = InfoOf(r);
        const FocusRect box = RowRect(rt, r);
        const double y = box.y + box.h / 2;
        switch (info.kind) {
            case RowKind::Volume:
                Label(g, box.x + kLabelInset, y, info.label, Font::Normal, kInk);
                Arrow(g, xc + kLessX, y, -1);
                VolumeBar(g, xc, y, VolumeValue(rt, r));
                Label(g, xc + kNumberX, y, RowValue(rt, r), Font::Small, kInk, HAlign::Center);
                Arrow(g, xc + kMoreX, y, 1);
                break;
            case RowKind::Choice:
                Label(g, box.x + kLabelInset, y, info.label, Font::Normal, kInk);
                Arrow(g, xc + kLessX, y, -1);
                Tab(g, xc + kChoiceX, y, kChoiceScale, RowValue(rt, r), false);
                Arrow(g, xc + kMoreX, y, 1);
                break;
            case RowKind::Key: {
                Label(g, box.x + kLabelInset, y, info.label, Font::Normal, kInk);
                const bool waiting = waiting_ == r;
                Tab(g, xc + kKeyX, y, 1, waiting ? "PRESS A KEY" : RowValue(rt, r), waiting);
                break;
            }
            case RowKind::Button: Tab(g, xc + kButtonX, y, kButtonScale, info.label, false); break;
        }
    }
    // The pennant stands in the gap between the columns, pointing at the row:
    // above a row it would cover the column's heading or the panel's border.
    if (waiting_ == SettingRow::Count) {
        const SettingRow f = Focused();
        const PennantSide side = f != SettingRow::Count && !LeftColumn(f) ? PennantSide::Left : PennantSide::Right;
        focus_.Draw(g, double(rt.world.FrameNumber()), 1, side);
    }

    std::string hint = "UP / DOWN: CHOOSE     LEFT / RIGHT: CHANGE     ENTER: USE     ESC: BACK";
    if (waiting_ != SettingRow::Count)
        hint = note_.empty() ? "PRESS THE KEY FOR " + std::string(InfoOf(waiting_).label) + "     ESC: CANCEL"
                             : note_ + "     ESC: CANCEL";
    Label(g, xc, top + kHintY, hint, Font::Small, kCrimson, HAlign::Center);
}
