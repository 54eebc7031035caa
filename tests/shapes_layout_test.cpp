// Every screen on every shape of display and window: what the game draws lies
// inside the picture, its parts stand apart, and the pointer finds them where
// they are drawn.
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/picture_fit.h"
#include "match/screens/watch_speed.h"
#include "core/vk.h"
#include "debug/match_clock.h"
#include "fx/effects.h"
#include "match/screens/overlays.h"
#include "match/waves.h"
#include "player/knights.h"
#include "core/text_fit.h"
#include "match/screens/stats_panel.h"
#include "match/victory.h"
#include "match/unlocks.h"
#include "match/screens/progress_notices.h"
#include "core/player_messages.h"
#include "ui/online_menu.h"
#include "ui/online_overlay.h"
#include "ui/online_select.h"
#include "ui/title_records.h"
#include "online_fixture.h"
#include "recording_renderer.h"
#include "scene/camera.h"
#include "match/screens/select_partners.h"
#include "sim.h"

namespace {
// Every image and line drawn in a frame, as a box in screen space (the
// world's draws carried through the view they were drawn in).
struct ShapeRecorder final : NullRenderer {
    struct Drawn {
        int sprite = -1;  // -1: a line of text
        int frame = 0;
        std::string text;
        Box box;
        bool mirrored = false;
        double alpha = 1;
        bool screen = true;  // drawn in screen space
    };
    std::vector<Drawn> drawn;
    bool Active() const override { return true; }
    void BeginFrame() override { drawn.clear(); }
    Box ToScreen(Box b) const {
        if (CurrentSpace() == Space::Screen) return b;
        const double sx = screenW_ / viewW_, sy = screenH_ / viewH_;
        return {(b.l - viewL_) * sx, (b.t - viewT_) * sy, (b.r - viewL_) * sx, (b.b - viewT_) * sy};
    }
    void Sprite(int s, int f, double x, double y, const DrawParams& p) override {
        RecordingRenderer::Call c{s, f, x, y, p, Blend::Normal};
        Box b = RecordingRenderer::BoxOf(c);
        // A row's dark cloth fades out toward its far end: what shows of it is
        // the first four fifths (from there on it is less than half as opaque).
        if (s == SPR(sGUIBlackbar)) {
            const double shows = (b.r - b.l) * 0.8;
            if (p.xscale < 0) b.l = b.r - shows;
            else b.r = b.l + shows;
        }
        drawn.push_back({s, f, {}, ToScreen(b), p.xscale < 0, p.alpha, CurrentSpace() == Space::Screen});
    }
    void SpriteStretched(int s, int f, double x, double y, double w, double h, const DrawParams&) override {
        drawn.push_back({s, f, {}, ToScreen({x, y, x + w, y + h})});
    }
    // Dark bars beside the arena: rectangles drawn in the world, beyond its sides.
    void Rect(double x1, double y1, double x2, double y2, Color c, double alpha) override {
        if (CurrentSpace() == Space::World && alpha == 1 && c.r == 0 && c.g == 0 && c.b == 0 && (x2 <= 0 || x1 >= 2400))
            drawn.push_back({-2, 0, {}, ToScreen({x1, y1, x2, y2})});
    }
    void Text(double x, double y, std::string_view text, const TextParams& p) override {
        RecordingRenderer::TextCall c{x, y, std::string(text), p, CurrentSpace(), 0};
        RecordingRenderer rec;
        drawn.push_back({-1, 0, std::string(text), ToScreen(rec.BoxOf(c)), false, p.alpha, CurrentSpace() == Space::Screen});
    }
    // The union of every box of an image (of one frame, or any with -1).
    Box Of(int sprite, int frame = -1) const {
        Box u{};
        bool any = false;
        for (const Drawn& d : drawn) {
            if (d.sprite != sprite || (frame >= 0 && d.frame != frame)) continue;
            u = any ? Box{std::min(u.l, d.box.l), std::min(u.t, d.box.t), std::max(u.r, d.box.r), std::max(u.b, d.box.b)}
                    : d.box;
            any = true;
        }
        return u;
    }
    std::vector<Box> All(int sprite, int frame = -1) const {
        std::vector<Box> out;
        for (const Drawn& d : drawn)
            if (d.sprite == sprite && (frame < 0 || d.frame == frame)) out.push_back(d.box);
        return out;
    }
    Box OfText(const std::string& text) const {
        for (const Drawn& d : drawn)
            if (d.sprite < 0 && d.text == text) return d.box;
        return {};
    }
};

struct Shape {
    const char* name;
    int w, h;
    bool window;  // a window of that size, not a full screen
};
const Shape kShapes[] = {
    {"4:3", 1024, 768, false},  {"5:4", 1280, 1024, false}, {"16:10", 1920, 1200, false},
    {"16:9", 1366, 768, false}, {"21:9", 2560, 1080, false}, {"32:9", 3840, 1080, false},
    {"window 900x700", 900, 700, true}, {"window 800x450", 800, 450, true}, {"window 700x768", 700, 768, true},
};

void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }

Box Union(const Box& a, const Box& b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    return {std::min(a.l, b.l), std::min(a.t, b.t), std::max(a.r, b.r), std::max(a.b, b.b)};
}

std::string Show(const Box& b) {
    return "[" + std::to_string(int(b.l)) + ", " + std::to_string(int(b.t)) + " .. " + std::to_string(int(b.r)) +
           ", " + std::to_string(int(b.b)) + "]";
}

// A game on one shape: full screen on a display of that size, or a window of it.
struct ShapeGame {
    Sim s;
    ShapeRecorder rec;
    const Shape& shape;
    ShapeGame(const Shape& sh, bool chooseCharacter) : s(chooseCharacter), shape(sh) {
        s.window.displayW = sh.w;
        s.window.displayH = sh.h;
        s.rt.keepWindowed = sh.window;
        s.rt.settings.fullscreen = !sh.window;
        s.rt.gfx = &rec;
    }
    // The window's size the player gave it (the title sizes its window first).
    void Size() {
        if (!shape.window) return;
        s.window.SetFullscreen(false);
        s.window.SetSize(shape.w, shape.h);
    }
    double W() const { return s.rt.world.screenW; }
    double H() const { return s.rt.world.screenH; }
    void Click(double x, double y) {
        s.rt.input.MoveTo(x / W(), y / H());
        s.Step();
        s.rt.input.MouseDown(0);
        s.Step();
        s.rt.input.MouseUp(0);
        s.Step();
    }
    void Arena() {
        Size();
        s.Enter();
        Size();
    }
    void Joust() {
        Arena();
        s.Step(2);
        StartJoust(*s.GameObj());
        // The team's banners come and go; the rows and bars stay.
        for (int i = 0; i < 900 && (s.rt.world.Count<oGenericFadeoutEffect>() > 0 || i < 400); ++i) s.Step();
    }

    // Checks on the last frame drawn.
    void Inside(const char* what, const Box& b, double slack = 0) const {
        SCOPED_TRACE(what);
        ASSERT_FALSE(b.Empty()) << what << " is not drawn";
        EXPECT_GE(b.l, -slack) << what << " " << Show(b) << " is cut on the left of " << W() << " x " << H();
        EXPECT_GE(b.t, -slack) << what << " " << Show(b) << " is cut at the top";
        EXPECT_LE(b.r, W() + slack) << what << " " << Show(b) << " is cut on the right of " << W();
        EXPECT_LE(b.b, H() + slack) << what << " " << Show(b) << " is cut at the bottom of " << H();
    }
    void Apart(const std::map<std::string, Box>& parts) const {
        for (auto a = parts.begin(); a != parts.end(); ++a)
            for (auto b = std::next(a); b != parts.end(); ++b)
                EXPECT_FALSE(Overlap(a->second, b->second))
                    << a->first << " " << Show(a->second) << " covers " << b->first << " " << Show(b->second);
    }
    void AllInside(const std::map<std::string, Box>& parts, double slack = 0) const {
        // The screen space is drawn over the whole picture: it has the picture's shape.
        EXPECT_NEAR(W() / H(), double(shape.w) / shape.h, 0.002) << W() << " x " << H();
        for (auto& [name, box] : parts) {
            // The versus bar stands on the bottom edge: its cloth's hem runs past it.
            Box b = box;
            if (name == "versus bar" && b.b > H() && b.b <= H() + kHemPx) b.b = H();
            Inside(name.c_str(), b, slack);
        }
    }
    static constexpr double kHemPx = 16;
};

Point Middle(const Box& b) { return {(b.l + b.r) / 2, (b.t + b.b) / 2}; }

class EveryShape : public ::testing::TestWithParam<Shape> {};

// Where the victory's closing text stands on its plate: 350 px wide lines
// from 250 px down, 24 px apart.
Box ClosingTextColumn(ShapeGame& t, oGame& g) {
    TextParams p;
    p.font = Font::Normal;
    p.linesep = 24;
    const int lines = WrappedLines(t.rec, g.textwin, p, 350);
    const double xc = t.W() / 2;
    return {xc - 175 - 14, 243, xc + 175 + 14, 250 + lines * 24.0 + 7};
}

// The counts' panel holds its lines: the heading and the record announced.
void PanelHolds(const ShapeRecorder& r, const Box& panel) {
    for (const std::string line : {"UNHORSED", "New record"}) {
        Box b;
        for (const auto& d : r.drawn)
            if (d.sprite == -1 && d.text.starts_with(line)) b = d.box;
        ASSERT_FALSE(b.Empty()) << line << " is not drawn";
        EXPECT_TRUE(b.l >= panel.l && b.r <= panel.r + 1 && b.t >= panel.t && b.b <= panel.b + 1)
            << line << " " << Show(b) << " outside the panel " << Show(panel);
    }
}

// The select screen's own parts, as the game draws them.
std::map<std::string, Box> SelectScreenParts(const ShapeRecorder& r) {
    return {
        {"back", r.Of(SPR(sGUIBack))},
        {"how to play", r.Of(SPR(sGUIInstructions))},
        {"toggles", r.Of(SPR(sGUIDiffOptions))},
        {"panel", Union(Union(r.Of(SPR(sGUIChooseCharBG)), r.Of(SPR(sGUIChooseChar))), r.Of(SPR(sGUIPortrait)))},
        {"joust", r.Of(SPR(sGUIStartJoust2))},
        {"debug readout", Union(r.OfText("DEBUG"), r.OfText("fps: 60 / 60"))},
    };
}
}  // namespace

TEST_P(EveryShape, TheScreenSpaceHasThePicturesShapeAndTheDesignsSize) {
    const Shape& sh = GetParam();
    const ScreenSize s = ScreenSpaceFor(sh.w, sh.h);
    EXPECT_NEAR(s.w / s.h, double(sh.w) / sh.h, 0.002);
    EXPECT_TRUE(s.w == 1366 || s.h == 768) << s.w << " x " << s.h;
    EXPECT_GE(s.w, 1366);
    EXPECT_GE(s.h, 768);
}

TEST(WindowShape, TheViewIsAsHighAsOnTheDesignsShapeAndWideAsThePicture) {
    const double W = 2400, vh = 768;
    struct Case {
        double shape, m;
        double w, h;  // what the view eases toward
    } cases[] = {
        {1366.0 / 768, 1, 1775.8, 998.4},  // the design's shape: the plain view, 1.3 times the fitted one
        {1366.0 / 768, 4.8, 2400, 1349.3},  // the whole width shown: the arena's width at the design's shape
        {4.0 / 3, 1, 1331.2, 998.4},       // narrower: as high, less of the width
        {4.0 / 3, 4.8, 1799.1, 1349.3},
        {2560.0 / 1080, 1, 2366.6, 998.4},  // 21:9: as high, more of the width
        {2560.0 / 1080, 4.8, 2400, 1012.5},  // the whole width: no lower than the plain view's
        {32.0 / 9, 1, 3549.9, 998.4},        // wider than the arena: as high, beyond its sides
        {32.0 / 9, 4.8, 3549.9, 998.4},
    };
    for (const Case& c : cases) {
        double w = 0, h = 0;
        ViewTargets(W, vh * c.shape, vh, c.m, w, h);
        EXPECT_NEAR(w, c.w, 0.2) << c.shape << " at " << c.m;
        EXPECT_NEAR(h, c.h, 0.2) << c.shape << " at " << c.m;
    }
}

TEST(WindowShape, TheWindowsSizeToldThroughTheInputLaysTheScreenOut) {
    // The windowed game tells the window's size as an input event (so a
    // recording keeps it); the screen follows it from that frame on.
    Sim s;
    s.rt.keepWindowed = true;
    s.Enter();
    s.Step(2);
    EXPECT_EQ(s.rt.world.screenW, 1366);
    EXPECT_EQ(s.rt.world.screenH, 768);
    s.rt.input.WindowSized(900, 700);
    s.Step();
    EXPECT_EQ(s.rt.world.screenW, 1366);
    EXPECT_EQ(s.rt.world.screenH, 1062);
    ASSERT_FALSE(s.rt.input.FrameEvents().empty());
    EXPECT_EQ(s.rt.input.FrameEvents().back().kind, InputEvent::Kind::Window);
    s.rt.input.WindowSized(900, 700);
    s.Step();
    EXPECT_TRUE(s.rt.input.FrameEvents().empty()) << "the same size again is no event";
    s.window.SetFullscreen(true);
    s.Step();
    EXPECT_EQ(s.rt.world.screenH, 768) << "full screen: the display's shape";
}

TEST_P(EveryShape, TheRecordsScreensCardsAndBackStandInsideAndApart) {
    ShapeGame t(GetParam(), false);
    t.s.window.SetFullscreen(!GetParam().window);
    ASSERT_NE(t.s.TitleMenu(), nullptr);
    t.Size();
    CharacterRecord& rec = t.s.rt.records.characters["Sire Rouge"];
    rec.played = rec.won = 1;
    rec.mostUnhorsed = 156;
    t.s.rt.g.lastskin1 = 0;
    std::vector<KeptMatch> kept;
    for (const char* name : {"000012-won-10m57.45s.replay", "000011-lost-0m26.50s.kept.replay",
                             "000010-unfinished-1m02.00s.replay", "000009-lost-0m03.00s.replay"}) {
        KeptMatch m;
        ASSERT_TRUE(ParseKeptMatchName(name, m));
        kept.push_back(m);
    }
    t.s.rt.input.KeptListed(kept);
    OpenTitleRecords(t.s.rt);
    t.s.Step(3);
    auto box = [](const FocusRect& f) { return Box{f.x, f.y, f.x + f.w, f.y + f.h}; };
    std::map<std::string, Box> parts = {{"back", box(RecordsBackRect(t.s.rt))}, {"title", t.rec.OfText("RECORDS")}};
    for (int i = 0; i < Globals::kRosterSize; ++i) parts["card " + std::to_string(i)] = box(RecordCardRect(t.s.rt, i));
    // The kept matches along the foot, each WATCH and KEEP apart from the rest.
    for (int i = 0; i < kListedMatches; ++i) {
        parts["watch " + std::to_string(i)] = box(ListedWatchRect(t.s.rt, i));
        parts["keep " + std::to_string(i)] = box(ListedKeepRect(t.s.rt, i));
    }
    t.AllInside(parts);
    t.Apart(parts);
    // What a card says stays on it.
    const Box first = parts["card 0"];
    const Box line = t.rec.OfText("Most unhorsed 156");
    ASSERT_FALSE(line.Empty());
    EXPECT_TRUE(line.l >= first.l && line.r <= first.r + 1 && line.b <= first.b + 1) << Show(line);
}

TEST_P(EveryShape, TheTitleShowsItsMenuWholeAndTheButtonsTakeThePointerWhereTheyAre) {
    ShapeGame t(GetParam(), false);
    t.s.window.SetFullscreen(!GetParam().window);
    oIntro* in = t.s.TitleMenu();
    ASSERT_NE(in, nullptr);
    t.Size();
    t.s.Step(3);
    ShapeRecorder& r = t.rec;
    const Box panel = r.Of(SPR(sMenuBg));
    std::map<std::string, Box> parts = {
        {"logo", r.Of(SPR(sTitle))}, {"menu", panel}, {"cog", r.Of(SPR(sGUIPauseButton))}};
    // The link strip stands only in a build that names pages for it.
    if (!r.Of(SPR(sLinks)).Empty()) parts["links"] = r.Of(SPR(sLinks));
    std::vector<Box> buttons = r.All(SPR(sMenuButton), 0);
    ASSERT_EQ(buttons.size(), 4u);
    // PLAY ONLINE, the last made, stands apart from the panel and the rest.
    parts["play online"] = buttons.back();
    buttons.pop_back();
    t.AllInside(parts);
    t.Apart(parts);
    for (const Box& b : buttons) {
        EXPECT_GT(b.l, panel.l) << "the buttons stand on the menu's panel";
        EXPECT_LT(b.r, panel.r);
    }
    // PLAY ONLINE where it is drawn opens its menu; BACK closes it.
    const Point online = Middle(parts["play online"]);
    t.Click(online.x - 60, online.y - 10);
    ASSERT_TRUE(in->online.IsOpen()) << "PLAY ONLINE is drawn at " << Show(parts["play online"]);
    const Point back = Middle(r.OfText("BACK"));
    t.Click(back.x, back.y);
    ASSERT_FALSE(in->online.IsOpen()) << "BACK is drawn at " << Show(r.OfText("BACK"));
    t.s.Step(2);
    // QUIT, the lowest, where it is drawn.
    const Point quit = Middle(buttons[2]);
    t.Click(quit.x - 60, quit.y - 10);
    EXPECT_TRUE(t.s.rt.quit) << "QUIT is drawn at " << Show(buttons[2]);
}

Box BoxOf(const FocusRect& f) { return {f.x, f.y, f.x + f.w, f.y + f.h}; }
// A line drawn in screen space that begins as `start` does (a line fitted
// to its room may end in an ellipsis).
Box OfScreenLine(const ShapeRecorder& r, const std::string& start) {
    const std::string head = start.substr(0, std::min<size_t>(start.size(), 12));
    for (const auto& d : r.drawn)
        if (d.sprite == -1 && d.screen && d.text.compare(0, head.size(), head) == 0) return d.box;
    return {};
}

TEST_P(EveryShape, TheOnlineMenuWithItsGamesFoundOrItsPickerStandsInsideAndApart) {
    for (bool picker : {false, true}) {
        SCOPED_TRACE(picker ? "the picker" : "the games found");
        ShapeGame t(GetParam(), false);
        t.s.window.SetFullscreen(!GetParam().window);
        oIntro* in = t.s.TitleMenu();
        ASSERT_NE(in, nullptr);
        t.Size();
        in->online.Open(t.s.rt);
        OnlineState& o = t.s.rt.online;
        o.phase = OnlinePhase::Connecting;
        o.status = "Connecting to a-rather-long-machine-name.example:27960 ... the host has not answered yet";
        o.found = {{"192.168.1.20:27960", "A MACHINE WITH A VERY LONG NAME INDEED", 3, true},
                   {"192.168.1.30:27960", "DEN PC", 0, false}, {"10.0.0.2:27960", "LAPTOP", 1, false},
                   {"10.0.0.3:27960", "ATTIC", 2, false}, {"10.0.0.4:27960", "FIFTH", 2, false}};
        for (char c : std::string("a-very-long-address-typed-in-full.example.org:27960")) t.s.rt.input.Typed(c);
        t.s.Step(3);
        if (picker) {
            const FocusRect f = OnlineMenuRect(t.s.rt, OnlineMenu::kAddress);
            t.Click(f.x + f.w / 2, f.y + f.h / 2);
            ASSERT_NE(in->online.Picking(), nullptr);
        }
        t.s.Step(2);
        ShapeRecorder& r = t.rec;
        std::map<std::string, Box> parts = {{"title", OfScreenLine(r, "PLAY ONLINE")}, {"port", r.OfText("PORT 27960")},
                                            {"status", OfScreenLine(r, o.status)}};
        for (const char* id : {OnlineMenu::kHost, OnlineMenu::kPauseAll, OnlineMenu::kAddress, OnlineMenu::kJoin,
                               OnlineMenu::kPassword, OnlineMenu::kBack})
            parts[id] = BoxOf(OnlineMenuRect(t.s.rt, id));
        // The host's pause setting's words stay on its tab.
        const Box pauseAll = r.OfText("PAUSE STOPS ALL: OFF"), pauseTab = parts[OnlineMenu::kPauseAll];
        EXPECT_TRUE(pauseAll.l >= pauseTab.l && pauseAll.r <= pauseTab.r && pauseAll.t >= pauseTab.t &&
                    pauseAll.b <= pauseTab.b)
            << Show(pauseAll) << " off its tab " << Show(pauseTab);
        for (const char* label : {"JOIN: THE HOST'S ADDRESS", "PASSWORD (IF THE MATCH HAS ONE)"})
            parts[label] = r.OfText(label);
        if (picker) {
            for (std::string_view row : CharPicker::kRows)
                for (char k : row) parts[CharPicker::IdOf(k)] = BoxOf(OnlineMenuRect(t.s.rt, CharPicker::IdOf(k)));
            parts["DEL"] = BoxOf(OnlineMenuRect(t.s.rt, CharPicker::kDelete));
            parts["DONE"] = BoxOf(OnlineMenuRect(t.s.rt, CharPicker::kDone));
            parts["picker's line"] = r.OfText("TYPE THE ADDRESS");
        } else {
            parts["list's line"] = r.OfText("GAMES ON THIS NETWORK");
            for (int i = 0; i < OnlineMenu::kFoundShown; ++i)
                parts[OnlineMenu::FoundId(i)] = BoxOf(OnlineMenuRect(t.s.rt, OnlineMenu::FoundId(i)));
        }
        // Every line drawn lies within the panel.
        const Box panel = BoxOf(OnlineMenuPanel(t.s.rt));
        for (const auto& d : r.drawn)
            if (d.sprite == -1 && d.screen) {
                EXPECT_TRUE(d.box.l >= panel.l && d.box.r <= panel.r && d.box.t >= panel.t && d.box.b <= panel.b)
                    << d.text << " " << Show(d.box) << " off the panel " << Show(panel);
            }
        t.AllInside(parts);
        t.Apart(parts);
        // HOST where it is drawn, once the connection was refused (it waits while one is made).
        o.phase = OnlinePhase::Ended;
        const Point host = Middle(parts[OnlineMenu::kHost]);
        t.Click(host.x, host.y);
        EXPECT_TRUE(o.ask.host) << "HOST is drawn at " << Show(parts[OnlineMenu::kHost]);
    }
}

TEST_P(EveryShape, TheOnlineSelectScreensSeatsAndButtonsStandInsideAndApart) {
    ShapeGame t(GetParam(), false);
    t.s.window.SetFullscreen(!GetParam().window);
    online_fixture::Lobby(t.s.rt, OnlineRole::Host);
    t.s.rt.online.peers[1].name = "A MACHINE WITH A VERY LONG NAME INDEED";
    t.s.rt.online.status = "LAPTOP is choosing a character; the match starts when every knight is ready to joust";
    t.Size();
    t.s.Enter(kOnlineSelectRoom);
    t.Size();
    t.s.Step(3);
    ShapeRecorder& r = t.rec;
    std::map<std::string, Box> parts = {{"title", r.OfText("ONLINE MATCH")}, {"status", OfScreenLine(r, t.s.rt.online.status)},
                                        {"where", r.OfText("HOSTING ON PORT 27960")}};
    for (int i = 0; i < kMaxPlayers; ++i) parts["card " + std::to_string(i)] = BoxOf(OnlineSeatRect(t.s.rt, i));
    for (const char* id : {oOnlineSelect::kStart, oOnlineSelect::kLeave}) parts[id] = BoxOf(OnlineSelectButton(t.s.rt, id));
    t.AllInside(parts);
    t.Apart(parts);
    // What a card shows stays on it: its words, the face, the arrows of this machine's seat.
    for (const auto& d : r.drawn) {
        if (!d.screen || d.box.t < parts["card 0"].t || d.box.b > parts["card 0"].b) continue;
        bool onACard = false;
        for (int i = 0; i < kMaxPlayers; ++i) {
            const Box c = parts["card " + std::to_string(i)];
            onACard = onACard || (d.box.l >= c.l - 1 && d.box.r <= c.r + 1);
        }
        EXPECT_TRUE(onACard) << (d.sprite < 0 ? d.text : Sprites().Get(d.sprite).name) << " " << Show(d.box);
    }
    const Box left = BoxOf(OnlineSeatArrow(t.s.rt, 0, -1)), right = BoxOf(OnlineSeatArrow(t.s.rt, 0, 1));
    EXPECT_FALSE(Overlap(left, right));
    // The right arrow where it is drawn steps to the next free character (none here: it stays); LEAVE leaves.
    const Point rp = Middle(right);
    t.Click(rp.x, rp.y);
    EXPECT_EQ(t.s.rt.online.ask.pick[0], 0);
    const Point lp = Middle(parts[oOnlineSelect::kLeave]);
    t.Click(lp.x, lp.y);
    EXPECT_TRUE(t.s.rt.online.ask.leave) << "LEAVE is drawn at " << Show(parts[oOnlineSelect::kLeave]);
}

// A further player of this machine: its card (its own controls beside its
// P-number) and the open seat's word on how another joins, on their cards.
TEST_P(EveryShape, TheOnlineSelectScreensFurtherLocalPlayersCardStaysOnItsCard) {
    ShapeGame t(GetParam(), false);
    t.s.window.SetFullscreen(!GetParam().window);
    online_fixture::Lobby(t.s.rt, OnlineRole::Host);
    OnlineState& o = t.s.rt.online;
    o.seats[2] = OnlineSeat{3, 0, 2, 4, true, false};  // the third machine left; player 2 here took its place
    o.ask.localPlayers = 2;
    o.ask.devices[1] = Device::Keyboard3;
    t.Size();
    t.s.Enter(kOnlineSelectRoom);
    t.Size();
    t.s.Step(3);
    ShapeRecorder& r = t.rec;
    const Box controls = OfScreenLine(r, "H K CHOOSE, U READY"), leaves = OfScreenLine(r, "H+K LEAVES");
    const Box hint = OfScreenLine(r, "TO PLAY HERE TOO"), keys = OfScreenLine(r, "UP, KEYPAD 8 OR");
    ASSERT_GT(controls.r, controls.l) << "player 2's controls are on its card";
    ASSERT_GT(hint.r, hint.l) << "the open seat says how to join";
    const Box mineCard = BoxOf(OnlineSeatRect(t.s.rt, 2)), openCard = BoxOf(OnlineSeatRect(t.s.rt, 3));
    std::map<std::string, Box> parts = {{"controls", controls}, {"leaves", leaves}, {"hint", hint}, {"keys", keys}};
    t.Apart(parts);
    t.AllInside(parts);
    for (auto& [name, box] : std::map<std::string, std::pair<Box, Box>>{{"controls", {controls, mineCard}},
                                                                        {"leaves", {leaves, mineCard}},
                                                                        {"hint", {hint, openCard}},
                                                                        {"keys", {keys, openCard}}}) {
        EXPECT_GE(box.first.l, box.second.l - 1) << name << " " << Show(box.first) << " off " << Show(box.second);
        EXPECT_LE(box.first.r, box.second.r + 1) << name << " " << Show(box.first) << " off " << Show(box.second);
        EXPECT_GE(box.first.t, box.second.t - 1) << name;
        EXPECT_LE(box.first.b, box.second.b + 1) << name;
    }
    EXPECT_FALSE(Overlap(controls, OfScreenLine(r, "P3"))) << "beside its P-number";
}

TEST_P(EveryShape, TheOnlineOverlaysPauseAndNoticesStandInsideAndClearOfTheRows) {
    ShapeGame t(GetParam(), false);
    online_fixture::Playing(t.s.rt);
    t.s.rt.online.peers[1].connected = false;
    t.Joust();
    OnlineOverlay ov;
    Input keys;
    keys.KeyDown(vk::Escape);
    keys.BeginFrame(t.W(), t.H());
    ov.Update(t.s.rt, keys);
    ASSERT_TRUE(ov.PauseOpen());
    t.s.Step();
    ShapeRecorder& r = t.rec;
    Box rows{}, list{};
    for (const auto& d : r.drawn)
        if (d.sprite == SPR(sGUIBlackbar)) (d.mirrored ? list : rows) = Union(d.mirrored ? list : rows, d.box);
    Box dots{};
    for (const Box& b : r.All(SPR(sGUIShield)))
        if (b.t < t.H() / 2) dots = Union(dots, b);
    ov.Draw(t.s.rt, r);
    const std::vector<std::string> notices = OnlineOverlay::Notices(t.s.rt);
    ASSERT_EQ(notices.size(), 2u);
    std::map<std::string, Box> parts = {{"pause", BoxOf(OnlineOverlay::PausePanel(t.s.rt))},
                                        {"player rows", rows}, {"enemy list", list}};
    if (!dots.Empty()) parts["team dots"] = dots;
    for (size_t i = 0; i < notices.size(); ++i) {
        parts["notice " + std::to_string(i)] = BoxOf(OnlineOverlay::NoticeRect(t.s.rt, int(i)));
        const Box line = OfScreenLine(r, notices[i]);
        t.Inside(notices[i].c_str(), line);
        EXPECT_TRUE(line.l >= parts["notice " + std::to_string(i)].l && line.r <= parts["notice " + std::to_string(i)].r);
    }
    t.AllInside(parts);
    t.Apart(parts);
    for (const char* id : {OnlineOverlay::kResume, OnlineOverlay::kLeave}) {
        const Box b = BoxOf(OnlineOverlay::ButtonRect(t.s.rt, id));
        const Box p = parts["pause"];
        EXPECT_TRUE(b.l > p.l && b.r < p.r && b.t > p.t && b.b < p.b) << id << " on the pause's panel";
    }
    const Box leave = BoxOf(OnlineOverlay::ButtonRect(t.s.rt, OnlineOverlay::kResume));
    EXPECT_FALSE(Overlap(leave, BoxOf(OnlineOverlay::ButtonRect(t.s.rt, OnlineOverlay::kLeave))));
    // The stopped match's panel fits too.
    t.s.rt.online.phase = OnlinePhase::Ended;
    t.s.rt.online.status = "Desync at frame 4812: the first section that differs is player";
    t.s.Step();
    ov.Draw(t.s.rt, r);
    t.Inside("stopped", BoxOf(OnlineOverlay::EndedPanel(t.s.rt)));
    t.Inside("the desync's line", OfScreenLine(r, t.s.rt.online.status));
}

TEST_P(EveryShape, TheSelectScreenShowsEveryPartApartAndJoustTakesThePointer) {
    ShapeGame t(GetParam(), true);
    t.s.rt.g.debug = 1;
    t.Arena();
    oGame* g = t.s.GameObj();
    for (int i = 0; i < 900 && g->drawguialpha2 < 1; ++i) t.s.Step();
    t.s.Step(2);
    ShapeRecorder& r = t.rec;
    std::map<std::string, Box> parts = SelectScreenParts(r);
    t.AllInside(parts);
    t.Apart(parts);
    for (const char* label : {"Handicap", "Heal Every Wave", "Drop Heal Eggs"})
        t.Inside(label, r.OfText(label));
    // The portrait stands in the panel's right half.
    const Box portrait = r.Of(SPR(sGUIPortrait)), cloth = r.Of(SPR(sGUIChooseCharBG));
    EXPECT_GT(portrait.l, (cloth.l + cloth.r) / 2 - 40) << Show(portrait) << " in " << Show(cloth);
    EXPECT_LT(portrait.r, cloth.r);

    // The instructions, under the pointer on HOW TO PLAY, leave it and the toggles uncovered.
    const Point how = Middle(parts["how to play"]);
    t.s.rt.input.MoveTo(how.x / t.W(), how.y / t.H());
    t.s.Step(3);
    const Box instructions = r.Of(SPR(sGUIInstructionsBG), 1);
    t.Inside("instructions", instructions);
    EXPECT_FALSE(Overlap(instructions, parts["how to play"])) << Show(instructions);
    EXPECT_FALSE(Overlap(instructions, parts["toggles"])) << Show(instructions);
    EXPECT_FALSE(Overlap(instructions, r.OfText("Heal Every Wave")));

    // JOUST! where it is drawn.
    const Point joust = Middle(parts["joust"]);
    t.Click(joust.x, joust.y);
    EXPECT_TRUE(g->started) << "JOUST! is drawn at " << Show(parts["joust"]);
}

TEST_P(EveryShape, TheSelectScreensPartnerPanelsAndBotControlStandApartAndTakeThePointer) {
    ShapeGame t(GetParam(), true);
    t.s.rt.g.debug = 1;
    t.s.rt.players.Join(Device::Keyboard3);
    t.s.rt.players.Join(Device::Pad2);
    t.Arena();
    oGame* g = t.s.GameObj();
    for (int i = 0; i < 900 && g->drawguialpha2 < 1; ++i) t.s.Step();
    t.s.Step(2);
    ShapeRecorder& r = t.rec;
    // The panels: their markers and lines, in screen space at the top right.
    Box panels{};
    int markers = 0;
    for (const auto& d : r.drawn) {
        if (!d.screen || d.box.t > t.H() / 2 - 110 || d.box.l < t.W() / 2 + 300) continue;
        if (d.sprite == SPR(sP1)) {
            panels = Union(panels, d.box);
            ++markers;
        }
        if (d.sprite == -1) panels = Union(panels, d.box);
    }
    EXPECT_EQ(markers, 2) << "a panel for each partner";
    const Box bots = r.OfText("BOT PARTNERS: 0");
    std::map<std::string, Box> parts = SelectScreenParts(r);
    parts.insert({
        {"partner panels", panels},
        {"bot partners", bots},
        {"joust each other", Union(r.OfText(kJoustEachOtherName), r.OfText(JoustEachOtherLabel(false)))},
    });
    t.AllInside(parts);
    t.Apart(parts);
    const Point o = Middle(parts["joust each other"]);
    t.Click(o.x, o.y);
    EXPECT_TRUE(t.s.rt.settings.joustEachOther) << "JOUST EACH OTHER is drawn at " << Show(parts["joust each other"]);
    const Point b = Middle(bots);
    t.Click(b.x, b.y);
    EXPECT_EQ(t.s.rt.players.BotPartners(), 1) << "BOT PARTNERS is drawn at " << Show(bots);
}

TEST_P(EveryShape, TheJoustsRowsListAndBarsStandInsideAndApart) {
    ShapeGame t(GetParam(), false);
    t.Joust();
    ShapeRecorder& r = t.rec;
    Box rows{}, list{};
    for (const auto& d : r.drawn)
        if (d.sprite == SPR(sGUIBlackbar)) (d.mirrored ? list : rows) = Union(d.mirrored ? list : rows, d.box);
    rows = Union(rows, r.OfText(t.s.Player()->playername));
    Box versus = Union(r.Of(SPR(sGUIVersus)), r.Of(SPR(sGUIVersuslogo)));
    for (const Box& b : r.All(SPR(sGUIShield)))
        if (b.t > t.H() / 2) versus = Union(versus, b);
    std::map<std::string, Box> parts = {
        {"player rows", rows},
        {"enemy list", list},
        {"wave bar", r.Of(SPR(sGUIWaves))},
        {"versus bar", versus},
    };
    t.AllInside(parts, 0);
    t.Apart(parts);
    // Rows at the left edge, the list at the right, the bars in the middle.
    EXPECT_LT(rows.l, 60);
    EXPECT_GT(list.r, t.W() - 60);
    EXPECT_NEAR((parts["versus bar"].l + parts["versus bar"].r) / 2, t.W() / 2, 2);
    EXPECT_GT(parts["versus bar"].b, t.H() - 10) << "at the bottom";

    // The whole height of the play, from the top of the ledges to the lava, as on the design's shape.
    const View& v = t.s.rt.world.view;
    EXPECT_NEAR(v.h, 998.4, 1) << "the view's height";
    EXPECT_NEAR(v.w / v.h, double(GetParam().w) / GetParam().h, 0.01) << "the view keeps the picture's shape";
    EXPECT_GE(v.t + v.h, t.s.rt.world.RoomHeight() - 2) << "the lava shows";
    // Wider than the arena: the arena in the middle, dark bars beside it.
    const double W = t.s.rt.world.RoomWidth();
    if (v.w > W) {
        EXPECT_NEAR(v.l, (W - v.w) / 2, 8);
        int bars = 0;
        for (const auto& d : r.drawn) bars += d.sprite == -2;
        EXPECT_EQ(bars, 2);
    }
}

TEST_P(EveryShape, TheOnScreenKeysAndTheDebugReadoutStandClearOfTheRowsAndBars) {
    ShapeGame t(GetParam(), false);
    t.s.rt.settings.touchKeys = TouchKeys::On;
    t.s.rt.g.debug = 1;
    t.Joust();
    ShapeRecorder& r = t.rec;
    Box rows{}, list{};
    for (const auto& d : r.drawn)
        if (d.sprite == SPR(sGUIBlackbar)) (d.mirrored ? list : rows) = Union(d.mirrored ? list : rows, d.box);
    Box versus = Union(r.Of(SPR(sGUIVersus)), r.Of(SPR(sGUIVersuslogo)));
    std::map<std::string, Box> parts = {
        {"player rows", rows},
        {"enemy list", list},
        {"wave bar", r.Of(SPR(sGUIWaves))},
        {"versus bar", versus},
        {"left key", r.Of(SPR(sGUIvkleft))},
        {"right key", r.Of(SPR(sGUIvkright))},
        {"flap key", r.Of(SPR(sGUIvkjump))},
        {"ability key", r.Of(SPR(sGUIvkactive))},
        {"pause key", r.Of(SPR(sGUIvkpause))},
        {"debug readout", Union(r.OfText("DEBUG"), r.OfText("fps: 60 / 60"))},
    };
    t.AllInside(parts);
    t.Apart(parts);
    // A touch on the flap key where it is drawn flaps, and still does once
    // the window has taken another shape.
    auto touchFlap = [&t, &r](const char* when) {
        const Point f = Middle(r.Of(SPR(sGUIvkjump)));
        t.s.rt.input.MoveTo(f.x / t.W(), f.y / t.H());
        t.s.rt.input.MouseDown(0);
        t.s.Step();
        EXPECT_TRUE(t.s.rt.input.Held(vk::Letter('W'))) << when << ": the flap key is drawn at " << f.x << ", " << f.y;
        t.s.rt.input.MouseUp(0);
        t.s.Step(2);
    };
    touchFlap("as drawn");
    if (GetParam().window) {
        t.s.window.SetSize(1000, 1000);
        t.s.Step(2);
        touchFlap("in a square window");
    }
}

TEST_P(EveryShape, EveryKnightsRowAndMarkerStandInsideAndApartWithTheKeysAndReadout) {
    for (int knights : {2, 4}) {
        SCOPED_TRACE(std::to_string(knights) + " knights");
        ShapeGame t(GetParam(), false);
        const Device partners[] = {Device::Keyboard3, Device::Keyboard4, Device::Keyboard2};
        for (int i = 1; i < knights; ++i) t.s.rt.players.Join(partners[i - 1]);
        t.s.rt.settings.touchKeys = TouchKeys::On;
        t.s.rt.g.debug = 1;
        t.Joust();
        // The last partner is out: its row stays, beaten.
        if (oPlayer* last = PlayerKnight(t.s.rt.world, knights)) t.s.rt.world.Destroy(last);
        t.s.Step(2);
        ShapeRecorder& r = t.rec;
        std::map<std::string, Box> parts;
        std::set<int> markers;
        for (int n = 1; n <= knights; ++n) {
            const double top = 35.0 * n;
            Box row{}, marker{};
            for (const auto& d : r.drawn) {
                if (!d.screen || d.box.t < top - 6 || d.box.t > top + 20 || d.box.l > 300) continue;
                if (d.sprite == SPR(sGUIBlackbar) && !d.mirrored) row = Union(row, d.box);
                if (d.sprite == SPR(sP1)) {
                    marker = d.box;
                    markers.insert(d.frame);
                }
            }
            ASSERT_FALSE(marker.Empty()) << "row " << n << " has no marker";
            EXPECT_TRUE(Overlap(marker, row) && marker.t >= row.t - 1 && marker.b <= row.b + 1)
                << "row " << n << "'s marker " << Show(marker) << " lies on its row " << Show(row);
            parts["row " + std::to_string(n)] = row;
        }
        EXPECT_EQ(int(markers.size()), knights) << "every player's marker is its own";
        EXPECT_FALSE(r.OfText("BEATEN").Empty()) << "the knight out shows its row beaten";
        EXPECT_GT(r.OfText("BEATEN").t, 35.0 * knights - 6);
        parts["pause key"] = r.Of(SPR(sGUIvkpause));
        parts["debug readout"] = Union(r.OfText("DEBUG"), r.OfText("fps: 60 / 60"));
        parts["versus bar"] = Union(r.Of(SPR(sGUIVersus)), r.Of(SPR(sGUIVersuslogo)));
        t.AllInside(parts);
        t.Apart(parts);
    }
}

TEST_P(EveryShape, EveryBannersLinesStandInsideThePicture) {
    const std::vector<std::pair<const char*, std::function<void(oGenericFadeoutEffect&)>>> kinds = {
        {"knight beaten", [](oGenericFadeoutEffect& e) { e.enemybeaten = "Clancy Bucketeer"; e.timer = 120; }},
        {"team beaten", [](oGenericFadeoutEffect& e) { e.teambeaten = "Three Bucketeers"; e.timer = 200; }},
        {"wave beaten", [](oGenericFadeoutEffect& e) { e.wavedefeated = true; e.timer = 150; }},
        {"new team", [](oGenericFadeoutEffect& e) { e.newteam = "Three Bucketeers"; e.timer = 150; }},
        {"unlocked", [](oGenericFadeoutEffect& e) { e.skinunlocked = 3; e.timer = 160; }},
    };
    for (const auto& [name, make] : kinds) {
        SCOPED_TRACE(name);
        ShapeGame t(GetParam(), false);
        t.Joust();
        auto* e = MakeEffect(t.s.rt, 0, 0, -200, -1);
        e->GUI = true;
        e->alphafadeout = 0.005;
        make(*e);
        int seen = 0;
        for (int f = 0; f < 240; ++f) {
            t.s.Step();
            if (f % 20 != 19) continue;
            for (const auto& d : t.rec.drawn) {
                // The knights' name tags belong to the arena, not the banners.
                if (d.sprite >= 0 || !d.screen || d.alpha < 0.5 || d.text.empty()) continue;
                ++seen;
                const Box& b = d.box;
                EXPECT_TRUE(b.l >= 0 && b.r <= t.W() && b.t >= 0 && b.b <= t.H())
                    << "frame " << f << ": \"" << d.text << "\" " << Show(b) << " in " << t.W() << " x " << t.H();
            }
        }
        EXPECT_GT(seen, 0);
    }
}

namespace {
// The banners of the last frame drawn, each the union of its own draws: a
// banner's draws follow one another, opened by its plate or its band, and
// end where the match's own display (or the arena) draws again. The match
// start's notices are their lines with the plates' padding. The on-screen
// keys lie over the bands' cloth: `words` leaves the cloth out (and the new
// team's banner, whose knights and names fill the screen's middle).
std::map<std::string, Box> BannersDrawn(const ShapeRecorder& r, bool words = false) {
    constexpr double kFaint = 0.1;  // fainter than this reads as gone
    const std::set<int> display = {SPR(sGUIBlackbar), SPR(sGUIWaves), SPR(sGUIWavesDot), SPR(sGUIVersus),
                                   SPR(sGUIVersuslogo), SPR(sGUIShield), SPR(sGUIvkleft), SPR(sGUIvkright),
                                   SPR(sGUIvkjump), SPR(sGUIvkactive), SPR(sGUIvkpause), SPR(sP1)};
    std::set<std::string> notices;
    for (int i = 0; i < ProgressNotices::kCount; ++i) notices.insert(ProgressNoticeText(ProgressNotice(i)));
    std::map<std::string, Box> out;
    std::string open;
    auto start = [&](const std::string& kind) {
        open = kind;
        for (int n = 2; out.count(open); ++n) open = kind + " " + std::to_string(n);
    };
    for (const auto& d : r.drawn) {
        if (!d.screen || display.count(d.sprite)) {
            open.clear();
            continue;
        }
        if (d.sprite < 0 && notices.count(d.text)) {
            if (d.alpha >= kFaint) out["notices"] = Union(out["notices"], {d.box.l - 14, d.box.t - 6, d.box.r + 14, d.box.b + 6});
            open.clear();
            continue;
        }
        if (d.sprite == SPR(sGUIEnemyBeaten)) start("beaten plate");
        else if (d.sprite == SPR(sGUITeamDefeated)) start("team beaten");
        else if (d.sprite == SPR(sGUIWaveDefeated)) start("wave defeated");
        else if (d.sprite == SPR(sGUINewTeam) && d.box.b - d.box.t > 100) {
            if (open.rfind("new team", 0) != 0) start("new team");
        } else if (d.sprite == SPR(sGUINewTeam)) start("unlock band");
        if (open.empty() || d.alpha < kFaint || d.box.Empty()) continue;
        if (words && (d.sprite == SPR(sGUINewTeam) || open.rfind("new team", 0) == 0)) continue;
        out[open] = Union(out[open], d.box);
    }
    return out;
}

// A banner made as the match makes it.
oGenericFadeoutEffect* Banner(Runtime& rt, double timer, double fade) {
    auto* e = MakeEffect(rt, 0, 0, -200, -1);
    e->GUI = true;
    e->timer = timer;
    e->alphafadeout = fade;
    return e;
}
void KnightBeaten(Runtime& rt) { Banner(rt, 120, 0.005)->enemybeaten = "Clancy Bucketeer"; }
void TeamBeaten(Runtime& rt) { Banner(rt, 200, 0.03)->teambeaten = "Three Bucketeers"; }
void WaveDefeated(Runtime& rt) { Banner(rt, 150, 0.005)->wavedefeated = true; }
void Unlocked(Runtime& rt, int character) {
    rt.g.skinunlocked[size_t(character)] = 0;
    UnlockSkin(rt, nullptr, character);
}
void EveryNotice(Runtime& rt) {
    rt.notices.forNextMatch.fill(true);
    rt.notices.AtMatchStart(rt.world.FrameNumber(), 420);
}
}  // namespace

// The moments when banners show together: the last knight of a team beaten
// (its plate, the team's line, a character or two unlocked, then the next
// team's banners while the plate fades), a wave beaten, the match's start
// with its notices. Whatever shows at once stands apart, whole, at every
// shape, with and without the on-screen keys.
TEST_P(EveryShape, BannersShownTogetherStandApart) {
    const std::vector<std::pair<const char*, std::function<void(Runtime&, oGame&)>>> moments = {
        {"a team's last knight beaten, a character unlocked",
         [](Runtime& rt, oGame&) { Unlocked(rt, 3); KnightBeaten(rt); TeamBeaten(rt); }},
        {"a knight beaten, two characters unlocked",
         [](Runtime& rt, oGame&) { Unlocked(rt, 3); Unlocked(rt, 5); KnightBeaten(rt); TeamBeaten(rt); }},
        {"a wave beaten by its last knight", [](Runtime& rt, oGame&) { KnightBeaten(rt); WaveDefeated(rt); }},
        {"the match's start with every notice",
         [](Runtime& rt, oGame& g) { EveryNotice(rt); NewTeamBanner(g, g.depth + 200); }},
    };
    for (bool keys : {false, true}) {
        for (const auto& [name, make] : moments) {
            SCOPED_TRACE(std::string(name) + (keys ? ", with the on-screen keys" : ""));
            ShapeGame t(GetParam(), false);
            if (keys) t.s.rt.settings.touchKeys = TouchKeys::On;
            t.Joust();
            make(t.s.rt, *t.s.GameObj());
            std::set<std::string> seen;
            for (int f = 0; f < 420; ++f) {
                t.s.Step();
                if (f % 10 != 9) continue;
                const std::map<std::string, Box> parts = BannersDrawn(t.rec);
                for (const auto& [kind, box] : parts) seen.insert(kind);
                SCOPED_TRACE("frame " + std::to_string(f));
                for (const auto& [kind, box] : parts) t.Inside(kind.c_str(), box);
                t.Apart(parts);
                if (!keys) continue;
                for (const auto& [kind, box] : BannersDrawn(t.rec, true))
                    for (int k : {SPR(sGUIvkleft), SPR(sGUIvkright), SPR(sGUIvkjump), SPR(sGUIvkactive), SPR(sGUIvkpause)})
                        EXPECT_FALSE(Overlap(box, t.rec.Of(k)))
                            << kind << " " << Show(box) << " covers the key " << Sprites().Get(k).name << " " << Show(t.rec.Of(k));
            }
            EXPECT_GE(seen.size(), 2u) << "two banners at once";
            // Notices that had to wait for the new team's banner still show.
            if (std::string(name).find("notice") != std::string::npos) {
                EXPECT_TRUE(seen.count("notices"));
            }
        }
    }
}

// Notices that wait for the new team's banner to go still show for their
// whole time once it has gone.
TEST_P(EveryShape, TheMatchStartsNoticesShowTheirWholeTimeWaitingOrNot) {
    for (bool keys : {false, true}) {
        ShapeGame t(GetParam(), false);
        if (keys) t.s.rt.settings.touchKeys = TouchKeys::On;
        t.Joust();
        EveryNotice(t.s.rt);
        NewTeamBanner(*t.s.GameObj(), t.s.GameObj()->depth + 200);
        const std::string first = ProgressNoticeText(ProgressNotice(0));
        int shown = 0;
        for (int f = 0; f < 1000; ++f) {
            t.s.Step();
            shown += !t.rec.OfText(first).Empty();
        }
        // (the frame the banner goes, in its own draw, may show them once more)
        EXPECT_NEAR(shown, 420, 1) << (keys ? "with the on-screen keys" : "");
    }
}

TEST_P(EveryShape, ThePauseAndItsSettingsFitAndTheCogAndResumeTakeThePointer) {
    ShapeGame t(GetParam(), false);
    t.Joust();
    t.s.Press(vk::Escape);
    t.s.Step(20);
    ShapeRecorder& r = t.rec;
    std::vector<Box> buttons = r.All(SPR(sGUIPauseButton), 0);
    for (const Box& b : r.All(SPR(sGUIPauseButton), 1)) buttons.push_back(b);
    ASSERT_EQ(buttons.size(), 5u) << "three buttons, the way to the title and the cog";
    std::map<std::string, Box> parts;
    for (size_t i = 0; i < buttons.size(); ++i) parts["button " + std::to_string(i)] = buttons[i];
    // The players' rows go to the bottom left while paused, clear of the versus bar.
    Box rows{};
    for (const auto& d : r.drawn)
        if (d.sprite == SPR(sGUIBlackbar) && !d.mirrored) rows = Union(rows, d.box);
    parts["player rows"] = rows;
    parts["versus bar"] = Union(r.Of(SPR(sGUIVersus)), r.Of(SPR(sGUIVersuslogo)));
    t.AllInside(parts);
    t.Apart(parts);
    // The cog is the small one; it opens the settings where it is drawn.
    // The cog is the small one at the band's right end (the way to the title is its mirror at the left).
    Box cog = buttons[0];
    for (const Box& b : buttons)
        if (b.r - b.l < cog.r - cog.l - 1 || (b.r - b.l <= cog.r - cog.l + 1 && b.l > cog.l)) cog = b;
    const Point c = Middle(cog);
    t.Click(c.x, c.y);
    oGame* g = t.s.GameObj();
    ASSERT_TRUE(g->screens.overlays->HoldsKeys(*g)) << "the cog is drawn at " << Show(cog);
    t.s.Step(3);
    // The settings: the panel whole, and everything after it on its parchment.
    const Box panel = r.Of(SPR(sGUISettingsBG));
    t.Inside("settings panel", panel);
    const Box parchment{panel.l + 28, panel.t + 48, panel.r - 28, panel.b - 28};
    bool after = false;
    for (const auto& d : r.drawn) {
        if (d.sprite == SPR(sGUISettingsBG)) after = true;
        if (!after || d.sprite == SPR(sGUISettingsBG) || d.text == "SETTINGS") continue;
        const Box& b = d.box;
        EXPECT_TRUE(b.l >= parchment.l && b.r <= parchment.r && b.t >= parchment.t && b.b <= parchment.b)
            << (d.sprite < 0 ? d.text : Sprites().Get(d.sprite).name) << " " << Show(b) << " off the parchment "
            << Show(parchment);
    }
    // Ten rows on the left: every word (labels, values, the hint line) and every tab apart.
    std::vector<std::pair<std::string, Box>> words;
    after = false;
    for (const auto& d : r.drawn) {
        if (d.sprite == SPR(sGUISettingsBG)) after = true;
        if (after && d.sprite < 0 && d.text != "SETTINGS") words.emplace_back(d.text, d.box);
    }
    ASSERT_NE(std::find_if(words.begin(), words.end(), [](const auto& w) { return w.first == "TIMER"; }), words.end());
    for (size_t i = 0; i < words.size(); ++i)
        for (size_t k = i + 1; k < words.size(); ++k)
            EXPECT_FALSE(Overlap(words[i].second, words[k].second))
                << words[i].first << " " << Show(words[i].second) << " over " << words[k].first << " " << Show(words[k].second);
    // The shown player's keys and pad buttons: every tab and glyph on it, none over another.
    const std::vector<Box> tabs = r.All(SPR(sGUISettingsTab));
    for (size_t i = 0; i < tabs.size(); ++i)
        for (size_t k = i + 1; k < tabs.size(); ++k) EXPECT_FALSE(Overlap(tabs[i], tabs[k])) << Show(tabs[i]);
    std::vector<Box> glyphs = r.All(SPR(sGUIPadGlyph));
    for (const Box& b : r.All(SPR(sGUIPadPill))) glyphs.push_back(b);
    EXPECT_EQ(glyphs.size(), 4u) << "A; B and X; START";
    for (size_t i = 0; i < glyphs.size(); ++i) {
        for (const Box& tab : tabs) EXPECT_FALSE(Overlap(glyphs[i], tab)) << Show(glyphs[i]) << " over " << Show(tab);
        for (size_t k = i + 1; k < glyphs.size(); ++k) EXPECT_FALSE(Overlap(glyphs[i], glyphs[k])) << Show(glyphs[i]);
    }
    t.s.Press(vk::Escape);
    t.s.Step(3);
    // RESUME, the right one of the three, where it is drawn.
    Box resume{};
    for (const Box& b : buttons)
        if (b.r - b.l > cog.r - cog.l && b.l > resume.l) resume = b;
    const Point rp = Middle(resume);
    t.Click(rp.x, rp.y - 13);
    EXPECT_FALSE(Globals::Set(t.s.rt.g.pause)) << "RESUME is drawn at " << Show(resume);
}

TEST_P(EveryShape, TheTimerStandsUnderTheTeamDotsClearOfTheRows) {
    ShapeGame t(GetParam(), false);
    t.s.rt.settings.timer = true;
    t.Joust();
    oGame* g = t.s.GameObj();
    g->teamsbeaten = 1;  // a team beaten: its split under the time
    t.s.Step();
    ShapeRecorder& r = t.rec;
    const SpeedTimer& timer = g->speedtimer;
    ASSERT_EQ(timer.splits.size(), 1u);
    std::map<std::string, Box> parts = {{"time", r.OfText(ClockText(g->JoustFrames()))},
                                        {"split", r.OfText("TEAM 1  " + ClockText(timer.splits[0]))},
                                        {"team dots", r.Of(SPR(sGUIWaves))}};
    const std::vector<Box> rows = r.All(SPR(sGUIBlackbar));
    ASSERT_FALSE(rows.empty());
    t.AllInside(parts);
    for (size_t i = 0; i < rows.size(); ++i) parts["row " + std::to_string(i)] = rows[i];
    // The rows may touch one another; the timer's lines touch none of them.
    for (const char* line : {"time", "split"})
        for (auto& [name, box] : parts) {
            if (name == line) continue;
            EXPECT_FALSE(Overlap(parts[line], box)) << line << " " << Show(parts[line]) << " covers " << name << " "
                                                     << Show(box);
        }
}

// A kept match watched in the window: its speed on a plate inside the
// picture, its words on the plate, clear of the knights' bars and lives and
// of the team dots, at every speed and paused.
TEST_P(EveryShape, TheWatchedMatchsSpeedStandsInsideThePictureClearOfTheTopBand) {
    // Four knights down the left, the team's down the right, and the timer's
    // time and split under the team dots.
    ShapeGame t(GetParam(), false);
    for (Device d : {Device::Keyboard3, Device::Keyboard4, Device::Keyboard2}) t.s.rt.players.Join(d);
    t.s.rt.settings.timer = true;
    t.Joust();
    oGame* g = t.s.GameObj();
    g->teamsbeaten = 1;
    t.s.Step();
    ShapeRecorder& r = t.rec;
    const double W = t.s.rt.world.screenW, H = t.s.rt.world.screenH;
    const std::vector<Box> hud = [&] {
        std::vector<Box> out = r.All(SPR(sGUIBlackbar));
        for (const Box& b : r.All(SPR(sGUIEgg))) out.push_back(b);
        out.push_back(r.Of(SPR(sGUIWaves)));
        out.push_back(r.OfText(ClockText(g->JoustFrames())));
        out.push_back(r.OfText("TEAM 1  " + ClockText(g->speedtimer.splits.at(0))));
        return out;
    }();
    ASSERT_GT(hud.size(), 2u);
    for (int speed : {1, 4, 8})
        for (bool paused : {false, true}) {
            SCOPED_TRACE("speed " + std::to_string(speed) + (paused ? ", paused" : ""));
            r.drawn.clear();
            DrawWatchSpeed(r, W, H, speed, paused);
            const WatchSpeedBox p = WatchSpeedPlace(r, W, H, speed, paused);
            const Box plate{p.x, p.y, p.x + p.w, p.y + p.h};
            t.AllInside({{"plate", plate}});
            for (const std::string& word : {std::string(paused ? "PAUSED" : "WATCHING"), "\xC3\x97" + std::to_string(speed)}) {
                const Box b = r.OfText(word);
                ASSERT_FALSE(b.Empty()) << word;
                EXPECT_TRUE(b.l >= plate.l && b.r <= plate.r && b.t >= plate.t && b.b <= plate.b)
                    << word << " " << Show(b) << " off the plate " << Show(plate);
            }
            for (const Box& b : hud) EXPECT_FALSE(Overlap(plate, b)) << Show(plate) << " covers " << Show(b);
        }
}

namespace {
// WATCH's shield, half the size of the overlay buttons': taken out of the list.
Box TakeSmallest(std::vector<Box>& boxes) {
    auto it = std::min_element(boxes.begin(), boxes.end(),
                               [](const Box& a, const Box& b) { return (a.r - a.l) < (b.r - b.l); });
    Box b = *it;
    boxes.erase(it);
    return b;
}
}  // namespace

TEST_P(EveryShape, TheDefeatAndTheVictoryShowTheirButtonsWholeAndApart) {
    {
        ShapeGame t(GetParam(), false);
        t.Joust();
        oGame* g = t.s.GameObj();
        t.s.Down(vk::Letter('A'));
        for (int i = 0; i < 6000 && !VictoryButtonsUp(*g) && !g->lost; ++i) t.s.Step();
        t.s.Up(vk::Letter('A'));
        ASSERT_TRUE(g->lost);
        t.s.Step(200);
        ShapeRecorder& r = t.rec;
        std::vector<Box> buttons = r.All(SPR(sGUIPauseButton), 0);
        for (const Box& b : r.All(SPR(sGUIPauseButton), 1)) buttons.push_back(b);
        ASSERT_EQ(buttons.size(), 3u);
        const Box watch = TakeSmallest(buttons);
        Box lower{};
        for (const Box& b : r.All(SPR(sGUINewTeam)))
            if (b.t > t.H() / 2) lower = b;
        std::map<std::string, Box> parts = {{"choose", buttons[0]}, {"same", buttons[1]},
                                            {"YOU LOST", r.OfText("YOU LOST")}, {"the taunt's band", lower},
                                            {"the counts' panel", StatsPanelBox(*g, r)}, {"WATCH", watch}};
        t.AllInside(parts);
        t.Apart(parts);
        PanelHolds(r, parts["the counts' panel"]);
    }
    {
        ShapeGame t(GetParam(), false);
        t.Joust();
        oGame* g = t.s.GameObj();
        Win(*g);
        for (int i = 0; i < 3000 && !VictoryButtonsUp(*g); ++i) t.s.Step();
        t.s.Step(120);
        ShapeRecorder& r = t.rec;
        std::vector<Box> buttons = r.All(SPR(sGUIPauseButton), 0);
        for (const Box& b : r.All(SPR(sGUIPauseButton), 1)) buttons.push_back(b);
        ASSERT_EQ(buttons.size(), 3u) << "no store page in a build that names none";
        const Box watch = TakeSmallest(buttons);
        std::map<std::string, Box> parts = {{"title", r.Of(SPR(sGUIYouWin))},
                                            {"the closing text", ClosingTextColumn(t, *g)},
                                            {"the counts' panel", StatsPanelBox(*g, r)}, {"WATCH", watch}};
        for (size_t i = 0; i < buttons.size(); ++i) parts["button " + std::to_string(i)] = buttons[i];
        t.AllInside(parts);
        t.Apart(parts);
        PanelHolds(r, parts["the counts' panel"]);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, EveryShape, ::testing::ValuesIn(kShapes), [](const auto& info) {
    std::string n = info.param.name;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
});
