#include "match/screens/settings_screen.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/actions.h"
#include "core/pad_keys.h"
#include "core/key_names.h"
#include "core/runtime.h"
#include "core/settings_store.h"
#include "core/sprites.h"
#include "core/text_fit.h"
#include "core/vk.h"
#include "match/screens/input_glyphs.h"

namespace {
// The layout, in screen pixels from the panel's top and the screen's centre.
constexpr double kPanelH = 600;
constexpr double kPanelDown = 12;     // the panel sits a little below the middle
constexpr double kTitleY = 42;        // the ribbon's middle
constexpr double kFirstRowY = 106;    // the middle of the first row
constexpr double kRowStep = 44;     // ten rows in the left column, the hint line below them
constexpr double kRowH = 40;
// The columns' edges from the screen's centre: inside the parchment with the
// focus frame, and a gap between them that holds the focus pennant.
constexpr double kLeftColumnL = -435, kLeftColumnR = -15;
constexpr double kRightColumnL = 40, kRightColumnR = 435;
constexpr double kHintY = 548;
constexpr double kLabelInset = 10;
// Within the left column, from the screen's centre: the arrows, the volume bar and its number.
constexpr double kLessX = -205, kMoreX = -35;
constexpr double kBarLeft = -185, kBarRight = -95, kBarH = 14;
constexpr double kNumberX = -71;
constexpr double kChoiceX = -120;     // a choice's tab
constexpr double kChoiceScale = 0.7;
// Within the right column: the key cells (label and tab), the pad cells
// beside them and the wide buttons. The gap between a key cell and its pad
// cell holds the pad cell's pennant.
constexpr double kKeyCellR = 288;
constexpr double kKeyX = 221, kKeyScale = 0.66;
constexpr double kPadCellL = 335, kPadX = 385, kPadGlyphScale = 0.8;
constexpr double kPlayerLessX = 160, kPlayerMoreX = 282, kPlayerX = 221, kPlayerScale = 0.5;
constexpr double kButtonX = 240, kButtonScale = 1.5;
// PlayerKeys … Back on the right column's grid (a key and its pad button share a line).
constexpr int kRightRowOf[] = {0, 1, 2, 3, 3, 4, 4, 5, 6, 8};
constexpr int kRightHintLine = 7;
constexpr double kVeilAlpha = 0.6;
constexpr double kTabFace = 180;       // the room for a word on a whole tab
constexpr double kPadWaitScale = 0.45; // the gold tab of a pad cell waiting for a button
constexpr double kFixedAlpha = 0.6;    // a key the player cannot change

constexpr Color kInk{42, 22, 34};        // the art's outline colour, for text on the parchment
constexpr Color kCrimson{170, 36, 89};   // captions and hints
constexpr Color kGold{255, 201, 60};
constexpr Color kEmpty{94, 23, 51};
constexpr Color kVeil{43, 18, 46};

// The panel is centred and then moved down: with a screen height of 720 this is 360 + 12 - 300 =
// 72.
double Top(const Runtime& rt) { return rt.world.screenH / 2 + kPanelDown - kPanelH / 2; }
double Middle(const Runtime& rt) { return rt.world.screenW / 2; }

// The middle of a row's line on its column's grid.
double RowY(const Runtime& rt, SettingRow r) {
    // KeyLeft, for example, is row 8, so it takes kRightRowOf[0] = 1 and its middle lies 112 + 52
    // = 164 below the panel's top.
    int i = int(r);
    int line = i < kLeftColumnRows ? i : kRightRowOf[i - kLeftColumnRows];
    return Top(rt) + kFirstRowY + kRowStep * line;
}

bool LeftColumn(SettingRow r) { return int(r) < kLeftColumnRows; }

FocusRect RowRect(const Runtime& rt, SettingRow r) {
    double l = LeftColumn(r) ? kLeftColumnL : kRightColumnL, rr = LeftColumn(r) ? kLeftColumnR : kRightColumnR;
    if (InfoOf(r).kind == RowKind::Key) rr = kKeyCellR;
    if (InfoOf(r).kind == RowKind::Pad) l = kPadCellL;
    return {Middle(rt) + l, RowY(rt, r) - kRowH / 2, rr - l, kRowH};
}

// The first pad button pressed this frame that a player may bind, or Count.
PadButton PressedPadButton(const Input& in) {
    for (int b = 0; b < kPadButtons; ++b)
        if (BindablePadButton(PadButton(b)) && in.PadPressed(PadButton(b))) return PadButton(b);
    return PadButton::Count;
}

// A small gold arrow with the art's outline, pointing left (dir -1) or right (+1).
void Arrow(Renderer& g, double x, double y, int dir) {
    const double d = dir;
    // Multiplying the x offsets by the direction mirrors the arrow. The first corner is repeated
    // at the end to close the shape, and the larger dark one goes first so that its edge shows
    // around the gold.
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
void Tab(Renderer& g, double x, double y, double scale, const std::string& text, bool gold, double alpha = 1) {
    DrawParams p;
    p.xscale = scale;
    p.yscale = std::min(1.0, scale);
    p.alpha = alpha;
    g.Sprite(SPR(sGUISettingsTab), gold ? 1 : 0, x, y, p);
    TextParams t;
    t.font = Font::Normal;
    t.alpha = alpha;
    t.halign = HAlign::Center;
    t.valign = VAlign::Middle;
    t.color = gold ? kInk : Color::White();
    t.shadow = !gold;
    // A long key name shrinks (and at last is cut) to the tab's face.
    g.Text(x, y + 1, FitLine(g, text, t, kTabFace * scale), t);
}

void VolumeBar(Renderer& g, double xc, double y, int value) {
    const double l = xc + kBarLeft, r = xc + kBarRight, t = y - kBarH / 2, b = y + kBarH / 2;
    g.Rect(l - 3, t - 3, r + 3, b + 3, kInk, 1);
    g.Rect(l, t, r, b, kEmpty, 0.35);
    // The width is a double, so multiplying first avoids an integer division: a value of 70 out of
    // 100 fills 77 of the 110 pixels.
    g.Rect(l, t, l + (r - l) * value / Volumes::kMax, b, kGold, 1);
    // Notches at every step.
    for (int v = kVolumeStep; v < Volumes::kMax; v += kVolumeStep) {
        double x = l + (r - l) * v / Volumes::kMax;
        g.Rect(x - 1, t, x + 1, b, kInk, 0.35);
    }
}

// The first key pressed this frame, or -1.
int PressedKey(const Input& in) {
    // Goes by key code, so when several keys go down in one frame the lowest code wins.
    for (int code = 0; code < vk::Count; ++code)
        if (in.Pressed(code)) return code;
    return -1;
}

std::string Refusal(const Runtime& rt, int code, int player) {
    if (keynames::Name(code).empty()) return "THAT KEY CANNOT BE USED";
    if (const int other = SlotHolding(rt.g.slots, player, code); other && !ReservedKey(code))
        return KeyShown(rt, code) + " IS PLAYER " + std::to_string(other) + "'S KEY";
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
    // The controls must exist before the focus is set on one of them by its id.
    Layout(rt);
    focus_.Reset(InfoOf(SettingRow::Master).id);
}

// Called each frame while open, so the rectangles follow a change of screen size.
void SettingsScreen::Layout(const Runtime& rt) {
    std::vector<FocusControl> controls;
    for (int i = 0; i < kSettingRows; ++i) controls.emplace_back(InfoOf(SettingRow(i)).id, RowRect(rt, SettingRow(i)));
    focus_.SetControls(std::move(controls));
}

// Matches by id text, so the ids in the row table must be unique. Count means that no row has the
// focus.
SettingRow SettingsScreen::Focused() const {
    for (int i = 0; i < kSettingRows; ++i)
        if (focus_.Focused() == InfoOf(SettingRow(i)).id) return SettingRow(i);
    return SettingRow::Count;
}

void SettingsScreen::Close(Runtime& rt) {
    open_ = false;
    waiting_ = SettingRow::Count;
    // The file is written here and not at each step, so a run of changes costs one save.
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
    if (BindKey(rt, waiting_, code, player_)) {
        waiting_ = SettingRow::Count;
        note_.clear();
    } else {
        note_ = Refusal(rt, code, player_);
    }
}

void SettingsScreen::WaitForPadButton(Runtime& rt) {
    const Input& in = rt.input;
    rt.menuFocus = {"settings", InfoOf(waiting_).id, true};
    // B may be the button wanted: the pad's BACK cancels, as Escape does.
    if (in.Pressed(vk::Escape) || in.PadPressed(PadButton::Back)) {
        waiting_ = SettingRow::Count;
        return;
    }
    const PadButton b = PressedPadButton(in);
    if (b != PadButton::Count && BindPadButton(rt, waiting_, b, player_)) waiting_ = SettingRow::Count;
}

void SettingsScreen::StepPlayer(int dir) { player_ = (player_ - 1 + dir + kKeySlots) % kKeySlots + 1; }

void SettingsScreen::Use(Runtime& rt, SettingRow r) {
    switch (InfoOf(r).kind) {
        case RowKind::Volume:
        case RowKind::Choice:
            if (r == SettingRow::PlayerKeys) StepPlayer(1);
            else StepRow(rt, r, 1);
            break;
        case RowKind::Key:
        case RowKind::Pad: waiting_ = r; break;
        case RowKind::Button:
            if (r == SettingRow::ResetKeys) ResetKeys(rt, player_);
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
        case RowKind::Choice:
            if (r == SettingRow::PlayerKeys) StepPlayer(x < kPlayerX ? -1 : 1);
            else StepRow(rt, r, x < kChoiceX ? -1 : 1);
            break;
        default: Use(rt, r); break;
    }
}

void SettingsScreen::Update(Runtime& rt) {
    if (!open_) return;
    Layout(rt);
    if (waiting_ != SettingRow::Count) {
        if (InfoOf(waiting_).kind == RowKind::Pad) WaitForPadButton(rt);
        else WaitForKey(rt);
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
        if (r == SettingRow::PlayerKeys) StepPlayer(dir);
        else if (k == RowKind::Volume || k == RowKind::Choice) StepRow(rt, r, dir);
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
    // What else steers the shown player: the arrows and the free pads are player 1's too.
    Label(g, rightMiddle, top + kFirstRowY + kRowStep * kRightHintLine,
          player_ == 1 ? "ARROW KEYS AND ANY FREE PAD WORK TOO" : "THE D-PAD AND STICK STEER ON A PAD", Font::Small,
          kCrimson, HAlign::Center);
    // The pause row's key is the game's own.
    {
        const double y = top + kFirstRowY + kRowStep * kRightRowOf[int(SettingRow::PadPause) - kLeftColumnRows];
        Label(g, xc + kRightColumnL + kLabelInset, y, "PAUSE", Font::Normal, kInk);
        Tab(g, xc + kKeyX, y, kKeyScale, KeyShown(rt, vk::Escape), false, kFixedAlpha);
        for (SettingRow r : {SettingRow::KeyLeft, SettingRow::KeyRight})
            Label(g, xc + kPadX, RowY(rt, r), "D-PAD", Font::Small, kInk, HAlign::Center);
    }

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
                if (r == SettingRow::PlayerKeys) {
                    Arrow(g, xc + kPlayerLessX, y, -1);
                    Tab(g, xc + kPlayerX, y, kPlayerScale, RowValue(rt, r, player_), false);
                    Arrow(g, xc + kPlayerMoreX, y, 1);
                    break;
                }
                Arrow(g, xc + kLessX, y, -1);
                Tab(g, xc + kChoiceX, y, kChoiceScale, RowValue(rt, r), false);
                Arrow(g, xc + kMoreX, y, 1);
                break;
            case RowKind::Key: {
                Label(g, box.x + kLabelInset, y, info.label, Font::Normal, kInk);
                const bool waiting = waiting_ == r;
                Tab(g, xc + kKeyX, y, kKeyScale, waiting ? "PRESS A KEY" : RowValue(rt, r, player_), waiting);
                break;
            }
            case RowKind::Pad: {
                if (waiting_ == r) {
                    Tab(g, xc + kPadX, y, kPadWaitScale, "PRESS", true);
                    break;
                }
                const PadKeys& keys = rt.players.padKeys[size_t(player_ - 1)];
                const unsigned set = PadButtonsOf(keys, ActionOf(r));
                DrawPadGlyphs(g, xc + kPadX, y, set, 1, 2, kPadGlyphScale);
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

    const bool pad = rt.inputInUse == InputInUse::Pad;
    std::string hint = pad ? "D-PAD: CHOOSE AND CHANGE     A: USE     B: BACK"
                           : "UP / DOWN: CHOOSE     LEFT / RIGHT: CHANGE     ENTER: USE     ESC: BACK";
    const std::string who = "PLAYER " + std::to_string(player_) + "'S ";
    if (waiting_ != SettingRow::Count && InfoOf(waiting_).kind == RowKind::Pad)
        hint = "PRESS " + who + "PAD BUTTON FOR " + InfoOf(waiting_).label + "     BACK OR ESC: CANCEL";
    else if (waiting_ != SettingRow::Count)
        hint = note_.empty() ? "PRESS " + who + "KEY FOR " + std::string(InfoOf(waiting_).label) + "     ESC: CANCEL"
                             : note_ + "     ESC: CANCEL";
    Label(g, xc, top + kHintY, hint, Font::Small, kCrimson, HAlign::Center);
}
