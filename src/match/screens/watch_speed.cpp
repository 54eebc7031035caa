#include "match/screens/watch_speed.h"

#include <algorithm>
#include <string>

#include "core/text_fit.h"

namespace {
// At the top of the picture, between the knights' rows down either side and
// below the team dots and the speedrun timer's two lines (they end at 92), in
// screen pixels.
constexpr double kTop = 100;
constexpr double kPadX = 14, kPadY = 8, kLineGap = 4;
constexpr double kMaxShare = 0.5;  // at most this share of the screen's width
constexpr double kEdge = 2;
constexpr Color kPlate{43, 18, 46}, kRim{255, 200, 87}, kWord{255, 243, 214}, kSpeed{255, 201, 60};
constexpr double kPlateAlpha = 0.85;
constexpr const char* kKeys = "SPACE PAUSE   LEFT/RIGHT SPEED   ESC LEAVE";
constexpr const char* kPausedKeys = "SPACE RESUME   LEFT/RIGHT SPEED   ESC LEAVE";

std::string Word(bool paused) { return paused ? "PAUSED" : "WATCHING"; }
std::string Speed(int speed) { return "\xC3\x97" + std::to_string(speed); }  // ×4

TextParams Line(Font f, Color c) {
    TextParams p;
    p.font = f;
    p.valign = VAlign::Top;
    p.color = c;
    p.shadow = true;
    return p;
}
}  // namespace

WatchSpeedBox WatchSpeedPlace(Renderer& g, double screenW, double screenH, int speed, bool paused) {
    (void)screenH;
    TextParams big = Line(Font::Normal, kWord), small = Line(Font::Small, kWord);
    const double top = g.TextWidth(Word(paused) + "  " + Speed(speed), big);
    const double keys = std::max(g.TextWidth(kKeys, small), g.TextWidth(kPausedKeys, small));
    const double w = std::min(std::max(top, keys) + 2 * kPadX, screenW * kMaxShare);
    const double h = FontSize(Font::Normal) + kLineGap + FontSize(Font::Small) + 2 * kPadY;
    return {(screenW - w) / 2, kTop, w, h};
}

void DrawWatchSpeed(Renderer& g, double screenW, double screenH, int speed, bool paused) {
    // Over the frame as drawn, in the screen's own space whatever the frame left.
    const Space was = g.CurrentSpace();
    g.SetScreenSize(screenW, screenH);
    g.SetSpace(Space::Screen);
    const WatchSpeedBox b = WatchSpeedPlace(g, screenW, screenH, speed, paused);
    g.Rect(b.x, b.y, b.x + b.w, b.y + b.h, kPlate, kPlateAlpha);
    // The gold rim round it, as the menus' tabs have it.
    g.Rect(b.x - kEdge, b.y - kEdge, b.x + b.w + kEdge, b.y, kRim, 1);
    g.Rect(b.x - kEdge, b.y + b.h, b.x + b.w + kEdge, b.y + b.h + kEdge, kRim, 1);
    g.Rect(b.x - kEdge, b.y, b.x, b.y + b.h, kRim, 1);
    g.Rect(b.x + b.w, b.y, b.x + b.w + kEdge, b.y + b.h, kRim, 1);
    const double room = b.w - 2 * kPadX;
    TextParams word = Line(Font::Normal, kWord), fast = Line(Font::Normal, kSpeed);
    fast.halign = HAlign::Right;
    const std::string s = Speed(speed);
    const double speedW = g.TextWidth(s, fast);
    g.Text(b.x + b.w - kPadX, b.y + kPadY, s, fast);
    g.Text(b.x + kPadX, b.y + kPadY, FitLine(g, Word(paused), word, room - speedW - kPadX), word);
    TextParams keys = Line(Font::Small, kWord);
    g.Text(b.x + kPadX, b.y + kPadY + FontSize(Font::Normal) + kLineGap, FitLine(g, paused ? kPausedKeys : kKeys, keys, room), keys);
    g.SetSpace(was);
}
