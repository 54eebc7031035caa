/*
 * Draws keyboard keys as caps and pad buttons as round glyphs or word pills, and gives the buttons
 * their words. The width of a cap comes from one choice, CapFor, which both the measuring and the
 * drawing call use, so a row laid out beforehand fits what is drawn. A set of pad buttons is
 * measured first and then drawn one by one, with buttons that have no glyph passed on to the pill.
 * No state is kept between calls.
 */
#include "match/screens/input_glyphs.h"

#include "core/pad_keys.h"
#include "core/players.h"
#include "core/runtime.h"
#include "core/sprites.h"
#include "core/text_fit.h"

namespace {
constexpr Color kCapInk{42, 22, 34};  // the art's outline colour
// The caps' faces: how much of a name each holds before the next wider one.
constexpr double kCapRoom = 40, kWideCapRoom = 80, kLongCapRoom = 138;
// Each cap is 20 pixels wider than its room, so a centred name keeps at least 10 pixels clear on
// either side.
constexpr double kCapW = 60, kWideCapW = 100, kLongCapW = 158;
constexpr double kGlyphW = 52, kPillW = 84, kPillRoom = 66;

TextParams CapText(double alpha) {
    TextParams t;
    t.font = Font::Normal;
    t.halign = HAlign::Center;
    t.valign = VAlign::Middle;
    t.color = kCapInk;
    t.alpha = alpha;
    return t;
}

// The outline has its own alpha, which must follow the text's or it would stay solid during a
// fade.
TextParams LightText(double alpha) {
    TextParams t = CapText(alpha);
    t.color = Color::White();
    t.outline = 2;
    t.outlineAlpha = alpha;
    return t;
}

}  // namespace

std::string PadButtonLabel(PadButton b) {
    switch (b) {
        case PadButton::A: return "A";
        case PadButton::B: return "B";
        case PadButton::X: return "X";
        case PadButton::Y: return "Y";
        case PadButton::Start: return "START";
        case PadButton::Back: return "BACK";
        case PadButton::Guide: return "GUIDE";
        case PadButton::LeftShoulder: return "LB";
        case PadButton::RightShoulder: return "RB";
        case PadButton::LeftStick: return "LS";
        case PadButton::RightStick: return "RS";
        case PadButton::DpUp: return "UP";
        case PadButton::DpDown: return "DOWN";
        case PadButton::DpLeft: return "LEFT";
        case PadButton::DpRight: return "RIGHT";
        default: return "";
    }
}

// The words come in enum order whatever order the bits were set in; an empty set gives an empty
// string.
std::string PadButtonsShown(unsigned buttons) {
    std::string s;
    for (int i = 0; i < kPadButtons; ++i) {
        if (!(buttons & PadKeys::Bit(PadButton(i)))) continue;
        if (!s.empty()) s += " / ";
        s += PadButtonLabel(PadButton(i));
    }
    return s;
}

namespace {
struct Cap {
    int sprite;
    double w, room;
};
// Measures at the default scale and takes the first cap with enough room: a name 75 pixels wide
// passes over 40 and gets the 100-pixel cap. A name wider than 138 still gets the longest cap, and
// DrawKeyCap then fits it.
Cap CapFor(Renderer& g, const std::string& name) {
    const double w = g.TextWidth(name, CapText(1));
    if (w <= kCapRoom) return {SPR(sGUIKeyCap), kCapW, kCapRoom};
    if (w <= kWideCapRoom) return {SPR(sGUIKeyCapWide), kWideCapW, kWideCapRoom};
    return {SPR(sGUIKeyCapLong), kLongCapW, kLongCapRoom};
}
}  // namespace

double KeyCapWidth(Renderer& g, const std::string& name) { return CapFor(g, name).w; }

double DrawKeyCap(Renderer& g, double x, double y, const std::string& name, double alpha, double scale) {
    const Cap cap = CapFor(g, name);
    DrawParams d;
    d.alpha = alpha;
    d.xscale = d.yscale = scale;
    g.Sprite(cap.sprite, 0, x, y, d);
    TextParams t = CapText(alpha);
    t.scale = scale;
    // The room shrinks along with the letters: at scale 0.5 the longest cap offers 69 pixels.
    g.Text(x, y, FitLine(g, name, t, cap.room * scale), t);
    return cap.w * scale;
}

void DrawPadPill(Renderer& g, double x, double y, const std::string& word, double alpha, double scale) {
    DrawParams d;
    d.alpha = alpha;
    d.xscale = d.yscale = scale;
    g.Sprite(SPR(sGUIPadPill), 0, x, y, d);
    std::string text = word;
    TextParams t = LightText(alpha);
    t.font = Font::Small;
    t.scale = scale;
    text = FitLine(g, text, t, kPillRoom * scale);
    g.Text(x, y, text, t);
}

double DrawPadGlyph(Renderer& g, double x, double y, PadButton b, double alpha, double scale) {
    // The offset from A doubles as the sprite's frame, so A, B, X and Y must stay consecutive in
    // the enum. DrawPadGlyphs tells faces by `i <= Y`, which agrees with this test only while A
    // comes first.
    const int face = int(b) - int(PadButton::A);
    if (face < 0 || face > 3) {
        DrawPadPill(g, x, y, PadButtonLabel(b), alpha, scale);
        return kPillW * scale;
    }
    DrawParams d;
    d.alpha = alpha;
    d.xscale = d.yscale = scale;
    g.Sprite(SPR(sGUIPadGlyph), face, x, y, d);
    TextParams t = LightText(alpha);
    t.scale = scale;
    g.Text(x, y, PadButtonLabel(b), t);
    return kGlyphW * scale;
}

double DrawPadGlyphs(Renderer& g, double x, double y, unsigned buttons, double alpha, double gap, double scale) {
    double total = 0;
    int n = 0;
    for (int i = 0; i < kPadButtons; ++i)
        if (buttons & PadKeys::Bit(PadButton(i))) {
            const bool face = i <= int(PadButton::Y);
            total += (n++ ? gap : 0) + (face ? kGlyphW : kPillW) * scale;
        }
    // One face and one pill at the default gap make 52 + 6 + 84 = 142, so drawing starts at x - 71
    // and the centres fall at x - 45 and x + 29. The gap is not scaled.
    double at = x - total / 2;
    for (int i = 0; i < kPadButtons; ++i)
        if (buttons & PadKeys::Bit(PadButton(i))) {
            const double w = (i <= int(PadButton::Y) ? kGlyphW : kPillW) * scale;
            DrawPadGlyph(g, at + w / 2, y, PadButton(i), alpha, scale);
            at += w + gap;
        }
    return total;
}

bool HintsShowPad(const Runtime& rt, int player) { return PlaysOnPad(rt.players, player, rt.inputInUse == InputInUse::Pad); }
