#include "match/screens/overlays.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "core/runtime.h"
#include "core/sprites.h"
#include "core/text_fit.h"
#include "match/game.h"
#include "match/menu_focus.h"
#include "match/victory.h"
#include "match/screens/pause_settings.h"
#include "match/screens/pause_title.h"
#include "match/take_over.h"
#include "match/screens/progress_notices.h"
#include "match/screens/stats_panel.h"
#include "match/victory.h"
#include "match/screens/watch_button.h"
#include "match/ways_out.h"
#include "player/player.h"

namespace {
struct OverlayButton {
    double cx;
    int* state;
    int action;  // 0 choose characters again, 1 same characters, 2 resume, 3 store page
};
const char* kButtonIds[] = {"choose_characters", "same_characters", "resume", "store_page"};
constexpr double kButtonHalf = 130;  // half the side of a button's square hit area
constexpr double kPairHalfGap = 125;  // a row of two: each button's middle from the screen's middle

// The victory's store-page button, only when the build names a store page.
bool StorePageShown(const oGame& g) { return !g.rt->urls.store.empty(); }

// The overlay's focus: along the row by Left / Right (or Tab), used by Enter,
// Space or the pad's A. The default is the way on most asked for: resume on
// the pause, the same characters again after a defeat, and a new choice of
// character after a victory (it may have unlocked one).
MenuEvent OverlayFocus(oGame& g, const char* screen, std::span<const OverlayButton> buttons, double yb,
                       double drawnY) {
    Runtime& r = *g.rt;
    World& w = r.world;
    auto hit = [&](const OverlayButton& b) {
        return FocusRect{b.cx - kButtonHalf, yb - kButtonHalf, 2 * kButtonHalf, 2 * kButtonHalf};
    };
    auto look = [&](const OverlayButton& b) { return SpriteLook(SPR(sGUIPauseButton), b.cx, drawnY); };
    auto same = [](const FocusRect& a, const FocusRect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; };
    const std::string_view screenName = screen;
    // Frame after frame the row is the one the focus holds already: it is
    // kept, not made anew (the pause's row ends with its cog, made anew).
    const std::vector<FocusControl>& held = g.focus.Controls();
    bool unchanged = screenName != "pause" && held.size() == buttons.size() + 1;
    for (size_t i = 0; unchanged && i < buttons.size(); ++i)
        unchanged = held[i].id == kButtonIds[buttons[i].action] && held[i].enabled &&
                    same(held[i].hit, hit(buttons[i])) && same(held[i].look, look(buttons[i]));
    if (unchanged) unchanged = same(held.back().hit, WatchControl(g).hit);
    if (unchanged) {
        g.focus.KeepControls();
    } else {
        std::vector<FocusControl> c;
        c.reserve(buttons.size() + 2);
        for (const OverlayButton& b : buttons) c.push_back({kButtonIds[b.action], hit(b), true, look(b)});
        if (screenName == "pause") {
            c.push_back(PauseCogControl(g));
            c.push_back(PauseTitleControl(g));
        } else {
            c.push_back(WatchControl(g));
        }
        g.focus.SetControls(std::move(c));
    }
    const char* first = screenName == "pause" ? "resume" : screenName == "defeat" ? "same_characters"
                                                                                   : "choose_characters";
    if (g.focus.Open(screen, first, w.FrameNumber()))
        for (const OverlayButton& b : buttons)
            if (std::string_view(first) == kButtonIds[b.action]) *b.state = 1;  // lit at once, without the hover sound
    return g.focus.Update(r, screen, w.MouseGuiX(), w.MouseGuiY());
}
}  // namespace

void OverlayButtons(oGame& g) {
    Runtime& r = *g.rt;
    World& w = r.world;
    const double Ws = w.screenW, Hs = w.screenH, xc = Ws / 2;
    const double mx = w.MouseGuiX(), my = w.MouseGuiY();
    const bool click = r.input.MousePressed(0);
    const bool paused = Globals::Set(r.g.pause);
    const bool defeat = !paused && g.lost;
    double yb = Hs * (paused ? 0.625 : (defeat ? 0.55 : 0.75));
    // Two buttons after a defeat, and after a victory when the build names no
    // store page; three otherwise.
    const bool pair = defeat || (!paused && !StorePageShown(g));
    const std::array<OverlayButton, 3> row =
        pair ? std::array<OverlayButton, 3>{{{xc - kPairHalfGap, &g.pauseimg1, 0}, {xc + kPairHalfGap, &g.pauseimg2, 1}, {}}}
             : std::array<OverlayButton, 3>{
                   {{xc - 250, &g.pauseimg1, 0}, {xc, &g.pauseimg2, 1}, {xc + 250, &g.pauseimg3, paused ? 2 : 3}}};
    const std::span<const OverlayButton> buttons(row.data(), pair ? 2 : 3);
    // Where the buttons are drawn (a little off their hit areas' centres).
    const double drawnY = Hs * (paused ? 0.625 : (defeat ? 0.525 : 0.75)) + 13;
    const MenuEvent ev = OverlayFocus(g, paused ? "pause" : defeat ? "defeat" : "victory", buttons, yb, drawnY);
    for (auto& b : buttons) {
        const char* id = kButtonIds[b.action];
        bool inside = mx > b.cx - kButtonHalf && mx < b.cx + kButtonHalf && my > yb - kButtonHalf &&
                      my < yb + kButtonHalf;
        if (!inside && !g.focus.Shows(id)) {
            *b.state = 0;
            continue;
        }
        if (*b.state != 1) r.audio->Play("snMenuClick", 10, false, 0.4);
        *b.state = 1;
        if (!(inside && click) && ev.activated != id) continue;
        switch (b.action) {
            case 0: ChooseCharactersAgain(g); return;
            case 1: SameCharacters(g); return;
            case 2: ResumeMatch(g); return;
            default: OpenStorePage(g); return;
        }
    }
    if (paused && (PauseCog(g, ev) || PauseTitle(g, ev))) return;
    if (!paused && WatchButton(g, ev)) return;
    // The pad's B backs out of the pause (Escape already does, as the pause key).
    if (paused && ev.back) ResumeMatch(g);
}

void DrawOverlayFocus(oGame& g) {
    Runtime& r = *g.rt;
    const std::string& s = r.menuFocus.screen;
    if (s != "pause" && s != "defeat" && s != "victory") return;
    // The victory's buttons fade in with the closing text.
    double alpha = s == "victory" ? std::clamp(1 - g.timerwin2 / 90, 0.0, 1.0) : 1;
    g.focus.Draw(*r.gfx, double(r.world.FrameNumber()), alpha);
}

namespace {
const char* kButtonLabels[] = {"CHOOSE\nCHARACTERS", "SAME\nCHARACTER", "RESUME", "STORE\nPAGE"};
// What each button does, in a tab across the foot of its shield.
const char* kButtonCaptions[] = {"CHOOSE CHARACTERS", "SAME CHARACTER", "RESUME", "STORE PAGE"};
constexpr double kCaptionDrop = 112;  // from the button's centre to the tab's middle
constexpr double kCaptionPadX = 10, kCaptionHalfH = 12;
constexpr Color kCaptionCloth{43, 18, 46}, kCaptionEdge{255, 200, 87}, kCaptionText{255, 243, 214};

// The tab under a button, which moves with it: plum cloth with a gold edge
// and cream letters, readable on any picture behind.
void DrawCaption(Renderer& gfx, double cx, double cy, int label, double alpha) {
    TextParams t;
    t.font = Font::Small;
    t.halign = HAlign::Center;
    t.valign = VAlign::Middle;
    t.color = kCaptionText;
    t.alpha = alpha;
    const std::string text = kButtonCaptions[label];
    const double half = gfx.TextWidth(text, t) / 2 + kCaptionPadX, y = cy + kCaptionDrop;
    gfx.Rect(cx - half - 2, y - kCaptionHalfH - 2, cx + half + 2, y + kCaptionHalfH + 2, kCaptionEdge, alpha);
    gfx.Rect(cx - half, y - kCaptionHalfH, cx + half, y + kCaptionHalfH, kCaptionCloth, alpha);
    gfx.Text(cx, y, text, t);
}

void DrawButton(Renderer& gfx, double cx, double cy, int state, int label, double alpha) {
    DrawParams p;
    p.alpha = alpha;
    gfx.Sprite(SPR(sGUIPauseButton), state, cx, cy, p);
    gfx.Sprite(SPR(sGUIPauseButton), 2 + label, cx, cy, p);
    DrawCaption(gfx, cx, cy, label, alpha);
    if (Sprites().Get(SPR(sGUIPauseButton)).placeholder) {
        TextParams t;
        t.font = Font::Normal;
        t.halign = HAlign::Center;
        t.valign = VAlign::Middle;
        t.alpha = alpha;
        gfx.Text(cx, cy, kButtonLabels[label], t);
    }
}

// A dark plate behind the victory's texts, which would not read on the sky and
// the ledges behind them: from `top` to the last line of the ending.
void TextPlate(Renderer& gfx, double xc, double top, double textTop, const std::string& text, const TextParams& t,
               double alpha) {
    constexpr Color kPlate{43, 18, 46};
    constexpr double kPad = 14, kPlateAlpha = 0.8;
    const int lines = text == "error" ? 0 : WrappedLines(gfx, text, t, t.wrap);
    const double bottom = textTop + lines * t.linesep + kPad / 2;
    gfx.Rect(xc - t.wrap / 2 - kPad, top - kPad / 2, xc + t.wrap / 2 + kPad, bottom, kPlate, kPlateAlpha * alpha);
}
}  // namespace

void DrawVictory(oGame& g) {
    Runtime& r = *g.rt;
    int knights = r.world.Count<oPlayer>();
    Renderer& gfx = *r.gfx;
    const double Ws = r.world.screenW, Hs = r.world.screenH, xc = Ws / 2;
    DrawParams title;
    title.alpha = 1 - g.timerwin / 90;
    gfx.Sprite(SPR(sGUIYouWin), 0, xc, 10, title);
    bool titleUp = g.textwincount < knights;
    TextParams t;
    t.halign = HAlign::Center;
    t.wrap = 350;
    t.shadow = true;
    t.linesep = 24;
    {
        TextParams body = t;
        body.font = Font::Normal;
        TextPlate(gfx, xc, 250, titleUp ? 290 : 250, g.textwin, body, 1 - g.timerwin2 / 90);
    }
    if (titleUp) {
        t.font = Font::Big;
        t.alpha = 0.6 * (1 - g.timerwin2 / 90);
        gfx.Text(xc, 250, "PROLOGUE", t);
    }
    t.font = Font::Normal;
    t.alpha = 1 - g.timerwin2 / 90;
    if (g.textwin != "error") gfx.Text(xc, titleUp ? 290 : 250, g.textwin, t);
    if (!titleUp) {
        double a = 1 - g.timerwin2 / 90;
        double yb = Hs * 0.75 + 13;
        if (!StorePageShown(g)) {
            DrawButton(gfx, xc - kPairHalfGap, yb, g.pauseimg1, 0, a);
            DrawButton(gfx, xc + kPairHalfGap, yb, g.pauseimg2, 1, a);
            return;
        }
        DrawButton(gfx, xc - 250, yb, g.pauseimg1, 0, a);
        DrawButton(gfx, xc, yb, g.pauseimg2, 1, a);
        DrawParams p;
        p.alpha = a;
        gfx.Sprite(SPR(sGUIPauseButton), g.pauseimg3, xc + 250, yb, p);
        double jx = g.pauseimg3 ? r.drawRng.Range(-3, 3) : 0, jy = g.pauseimg3 ? r.drawRng.Range(-3, 3) : 0;
        gfx.Sprite(SPR(sGUIPauseButton), 5, xc + 250 + jx, yb + jy, p);
        DrawCaption(gfx, xc + 250, yb, 3, a);
        if (Sprites().Get(SPR(sGUIPauseButton)).placeholder) {
            TextParams l;
            l.halign = HAlign::Center;
            l.valign = VAlign::Middle;
            l.alpha = a;
            gfx.Text(xc + 250 + jx, yb + jy, kButtonLabels[3], l);
        }
    }
}

void DrawOverlays(oGame& g) {
    Runtime& r = *g.rt;
    Renderer& gfx = *r.gfx;
    const double Ws = r.world.screenW, Hs = r.world.screenH, xc = Ws / 2;
    if (Globals::Set(r.g.pause)) {
        gfx.Rect(-10, -10, Ws + 10, Hs + 10, Color{43, 18, 46}, 0.7);
        DrawParams band;
        band.alpha = 1;
        const SpriteInfo& nt = Sprites().Get(SPR(sGUINewTeam));
        gfx.SpriteStretched(SPR(sGUINewTeam), 0, 0, Hs / 4 - nt.yorig * 0.6, Ws, nt.h * 0.6, band);
        gfx.Sprite(SPR(sGUIPaused), 0, xc, Hs / 4 + 13, DrawParams{});
        if (Sprites().Get(SPR(sGUIPaused)).placeholder) {
            TextParams t;
            t.font = Font::Huge;
            t.halign = HAlign::Center;
            t.valign = VAlign::Middle;
            gfx.Text(xc, Hs / 4 + 13, "PAUSED", t);
        }
        DrawWaitingLine(g);
        double yb = Hs * 0.625 + 13;
        DrawButton(gfx, xc - 250, yb, g.pauseimg1, 0, 1);
        DrawButton(gfx, xc, yb, g.pauseimg2, 1, 1);
        DrawButton(gfx, xc + 250, yb, g.pauseimg3, 2, 1);
    } else if (g.lost) {
        double yb = Hs * 0.525 + 13;
        DrawButton(gfx, xc - kPairHalfGap, yb, g.pauseimg1, 0, 1);
        DrawButton(gfx, xc + kPairHalfGap, yb, g.pauseimg2, 1, 1);
    }
}

namespace {
// The three overlays: their buttons in the controller's update, their drawing
// after every screen draw (the victory title and texts under the buttons).
class Overlays final : public MatchScreen {
public:
    void Controls(oGame& g) override {
        if (Globals::Set(g.rt->g.pause) && PauseSettingsControls(g)) return;
        OverlayButtons(g);
    }
    void EveryFrame(oGame& g) override { HoldMatchNotices(*g.rt); }
    void Draw(oGame& g) override {
        DrawMatchNotices(g);
        if (g.win) DrawVictory(g);
        DrawOverlays(g);
        const bool paused = Globals::Set(g.rt->g.pause);
        if (!paused && (g.lost || (g.win && VictoryButtonsUp(g))))
            DrawStatsPanel(g, g.win ? std::clamp(1 - g.timerwin2 / 90, 0.0, 1.0) : 1);
        if (paused) {
            DrawPauseCog(g);
            DrawPauseTitle(g);
        } else if (g.lost) {
            DrawWatchButton(g, 1);
        } else if (g.win && VictoryButtonsUp(g)) {
            DrawWatchButton(g, std::clamp(1 - g.timerwin2 / 90, 0.0, 1.0));
        }
        if (g.win) DrawSplitTable(g, std::clamp(1 - g.timerwin2 / 90, 0.0, 1.0));
        DrawOverlayFocus(g);
        if (paused) DrawPauseSettingsScreen(g);
    }
    bool HoldsKeys(const oGame& g) const override { return PauseSettingsOpen(g); }
};
}  // namespace

MatchScreen& OverlaysScreen() {
    static Overlays screen;
    return screen;
}
