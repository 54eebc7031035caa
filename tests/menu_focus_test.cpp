// The keyboard and gamepad focus of the menus.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core/runtime.h"
#include "core/vk.h"
#include "match/menu_focus.h"

namespace {
// A menu laid out like the title: a column of three buttons on the right,
// a row of four small links at the bottom left, and one disabled button.
std::vector<FocusControl> Layout() {
    return {
        {"play", {900, 300, 300, 80}},   {"music", {900, 400, 300, 80}}, {"quit", {900, 500, 300, 80}},
        {"link1", {0, 690, 75, 75}},     {"link2", {75, 690, 75, 75}},   {"link3", {150, 690, 75, 75}},
        {"link4", {225, 690, 75, 75}},   {"off", {900, 600, 300, 80}, false},
    };
}

struct Menu {
    Runtime rt;
    MenuFocus focus;
    double px = 683, py = 384;  // the pointer, at rest in the middle
    MenuKeys keys;

    Menu() {
        focus.SetControls(Layout());
        focus.Reset("play");
    }
    // One frame: the events, the frame's input, the focus's update.
    MenuEvent Frame(const std::function<void(Input&)>& events = nullptr) {
        if (events) events(rt.input);
        rt.input.BeginFrame(1366, 768);
        return focus.Update(rt, "menu", px, py, keys);
    }
    MenuEvent Key(int k) {
        MenuEvent e = Frame([&](Input& in) { in.KeyDown(k); });
        rt.input.KeyUp(k);
        return e;
    }
    MenuEvent Pad(PadButton b) {
        MenuEvent e = Frame([&](Input& in) { in.PadButtonDown(b); });
        rt.input.PadButtonUp(b);
        return e;
    }
};
}  // namespace

TEST(MenuFocus, DirectionsGoToTheNearestControlThatWay) {
    struct Case {
        const char* from;
        FocusDir dir;
        const char* to;
    };
    const Case cases[] = {
        {"play", FocusDir::Down, "music"},
        {"music", FocusDir::Down, "quit"},
        {"quit", FocusDir::Down, "link4"},    // the disabled button below is passed over; the links lie lower
        {"link4", FocusDir::Down, "link4"},   // nothing below: the focus stays
        {"play", FocusDir::Up, "play"},       // nothing above: the focus stays
        {"quit", FocusDir::Left, "link4"},    // the link nearest that way
        {"play", FocusDir::Left, "link4"},
        {"link4", FocusDir::Right, "quit"},   // the lowest button is the closest across
        {"link1", FocusDir::Right, "link2"},  // straight ahead beats the far buttons
        {"link2", FocusDir::Left, "link1"},
        {"link1", FocusDir::Left, "link1"},
        {"link3", FocusDir::Up, "quit"},      // of the buttons above, the nearest
    };
    for (const Case& c : cases) {
        MenuFocus f;
        f.SetControls(Layout());
        f.Reset(c.from);
        bool moved = f.Move(c.dir);
        EXPECT_EQ(f.Focused(), c.to) << c.from << " dir " << int(c.dir);
        EXPECT_EQ(moved, std::string(c.from) != c.to) << c.from;
    }
}

TEST(MenuFocus, ListOrderWrapsAndPassesOverDisabledControls) {
    MenuFocus f;
    f.SetControls(Layout());
    f.Reset("link4");
    EXPECT_TRUE(f.Step(1));
    EXPECT_EQ(f.Focused(), "play") << "the disabled last control is passed over, then the list wraps";
    EXPECT_TRUE(f.Step(-1));
    EXPECT_EQ(f.Focused(), "link4");
    // A list with one usable control has nowhere to go.
    f.SetControls({{"only", {0, 0, 10, 10}}, {"off", {20, 0, 10, 10}, false}});
    EXPECT_EQ(f.Focused(), "only") << "the focus left with its control, to the first enabled one";
    EXPECT_FALSE(f.Step(1));
    EXPECT_FALSE(f.Move(FocusDir::Right));
}

TEST(MenuFocus, KeysTabAndPadMoveTheFocus) {
    struct Case {
        const char* what;
        std::function<void(Input&)> events;
        const char* to;
    };
    const Case cases[] = {
        {"Down", [](Input& in) { in.KeyDown(vk::Down); }, "music"},
        {"Tab", [](Input& in) { in.KeyDown(vk::Tab); }, "music"},
        {"Shift+Tab", [](Input& in) { in.KeyDown(vk::Shift); in.KeyDown(vk::Tab); }, "link4"},  // round to the last
        {"Left", [](Input& in) { in.KeyDown(vk::Left); }, "link4"},
        {"d-pad down", [](Input& in) { in.PadAdd(); in.PadButtonDown(PadButton::DpDown); }, "music"},
        {"right shoulder", [](Input& in) { in.PadAdd(); in.PadButtonDown(PadButton::RightShoulder); }, "music"},
        {"stick down", [](Input& in) { in.PadAdd(); in.PadAxisMotion(PadAxis::LeftY, 30000); }, "music"},
        {"stick left", [](Input& in) { in.PadAdd(); in.PadAxisMotion(PadAxis::LeftX, -30000); }, "link4"},
        {"stick in its deadzone", [](Input& in) { in.PadAdd(); in.PadAxisMotion(PadAxis::LeftY, 7000); }, "play"},
        {"W is not a menu key", [](Input& in) { in.KeyDown(vk::Letter('W')); }, "play"},
        {"pad A is not a move", [](Input& in) { in.PadAdd(); in.PadButtonDown(PadButton::A); }, "play"},
    };
    for (const Case& c : cases) {
        Menu m;
        MenuEvent e = m.Frame(c.events);
        const std::string want = c.to;
        EXPECT_EQ(m.focus.Focused(), want) << c.what;
        EXPECT_EQ(e.moved, want != "play") << c.what;
        EXPECT_EQ(m.rt.menuFocus.screen, "menu");
        EXPECT_EQ(m.rt.menuFocus.control, want) << c.what;
    }
}

TEST(MenuFocus, ScreensChooseWhichKeysMove) {
    Menu m;
    m.keys.leftRight = false;
    m.Key(vk::Left);
    EXPECT_EQ(m.focus.Focused(), "play") << "Left belongs to something else on this screen";
    m.keys.upDownInOrder = true;
    m.focus.Reset("quit");
    m.Key(vk::Down);
    EXPECT_EQ(m.focus.Focused(), "link1") << "Down is the next control of the list";
    m.Key(vk::Up);
    EXPECT_EQ(m.focus.Focused(), "quit");
}

TEST(MenuFocus, ActivationAndBack) {
    struct Case {
        const char* what;
        std::function<void(Menu&)> setup;
        std::function<void(Input&)> events;
        const char* activated;
        bool back;
    };
    auto key = [](int k) { return [k](Input& in) { in.KeyDown(k); }; };
    auto pad = [](PadButton b) { return [b](Input& in) { in.PadAdd(); in.PadButtonDown(b); }; };
    const Case cases[] = {
        {"Space", nullptr, key(vk::Space), "play", false},
        {"Enter", nullptr, key(vk::Enter), "play", false},
        {"Enter kept by the screen", [](Menu& m) { m.keys.enterActivates = false; }, key(vk::Enter), "", false},
        {"Space where Enter is kept", [](Menu& m) { m.keys.enterActivates = false; }, key(vk::Space), "play", false},
        {"pad A", nullptr, pad(PadButton::A), "play", false},
        {"a disabled control", [](Menu& m) { m.focus.Reset("off"); }, key(vk::Space), "", false},
        {"pad B", nullptr, pad(PadButton::B), "", true},
        {"Escape, not a back key here", nullptr, key(vk::Escape), "", false},
        {"Escape where it goes back", [](Menu& m) { m.keys.escapeBacks = true; }, key(vk::Escape), "", true},
    };
    for (const Case& c : cases) {
        Menu m;
        if (c.setup) c.setup(m);
        MenuEvent e = m.Frame(c.events);
        EXPECT_EQ(e.activated, c.activated) << c.what;
        EXPECT_EQ(e.back, c.back) << c.what;
    }
}

TEST(MenuFocus, ThePointerTakesTheFocusOnlyByMoving) {
    Menu m;
    m.Frame();
    m.px = 1000;
    m.py = 540;  // onto "quit"
    m.Frame();
    EXPECT_EQ(m.focus.Focused(), "quit");
    EXPECT_TRUE(m.focus.Shows("quit"));
    m.Key(vk::Up);
    EXPECT_EQ(m.focus.Focused(), "music") << "the keys move on from where the pointer put the focus";
    m.Frame();
    EXPECT_EQ(m.focus.Focused(), "music") << "a pointer at rest takes nothing back";
    // Pressed over a control: that one is clicked and focused.
    MenuEvent e = m.Frame([](Input& in) { in.MouseDown(0); });
    m.rt.input.MouseUp(0);
    EXPECT_EQ(e.clicked, "quit");
    EXPECT_EQ(m.focus.Focused(), "quit");
    // Leaving every control hides the focus; the first key shows it again
    // where it was, the next one moves it.
    m.px = 500;
    m.Frame();
    EXPECT_FALSE(m.focus.Lit());
    EXPECT_FALSE(m.rt.menuFocus.lit);
    MenuEvent shown = m.Key(vk::Space);
    EXPECT_TRUE(m.focus.Shows("quit"));
    EXPECT_EQ(shown.activated, "") << "the key that shows the focus uses nothing";
    m.Key(vk::Up);
    EXPECT_EQ(m.focus.Focused(), "music");
    // A disabled control under the pointer takes no focus.
    m.px = 1000;
    m.py = 640;
    m.Frame();
    EXPECT_EQ(m.focus.Focused(), "music");
}

namespace {
// Remembers the rectangles and fans drawn.
struct ShapeRecorder final : NullRenderer {
    struct Box {
        double x1, y1, x2, y2;
    };
    std::vector<Box> rects;
    std::vector<std::vector<Point>> fans;
    bool Active() const override { return true; }
    void Rect(double x1, double y1, double x2, double y2, Color, double alpha) override {
        if (alpha > 0) rects.push_back({x1, y1, x2, y2});
    }
    void Fan(const std::vector<Point>& pts, Color, double alpha) override {
        if (alpha > 0) fans.push_back(pts);
    }
};
}  // namespace

TEST(MenuFocus, TheLookFramesTheFocusedControlWithABobbingPennant) {
    Menu m;
    m.Frame();
    m.focus.Reset("music");  // 900, 400, 300 x 80
    ShapeRecorder g;
    m.focus.Draw(g, 0);
    ASSERT_FALSE(g.rects.empty());
    double l = 1e9, t = 1e9, r = -1e9, b = -1e9;
    for (auto& x : g.rects) {
        l = std::min(l, x.x1);
        t = std::min(t, x.y1);
        r = std::max(r, x.x2);
        b = std::max(b, x.y2);
    }
    EXPECT_LT(l, 900);
    EXPECT_GT(r, 1200);
    EXPECT_LT(t, 400);
    EXPECT_GT(b, 480);
    EXPECT_LT(r - l, 300 + 80) << "the frame hugs the control";
    // The pennant stands clear of the other controls: above "music" is
    // "play", so it stands to the left, pointing right, and bobs.
    ASSERT_FALSE(g.fans.empty());
    for (const Point& p : g.fans.back()) EXPECT_LT(p.x, 900);
    const double tip0 = g.fans.back()[1].x;
    ShapeRecorder later;
    m.focus.Draw(later, MenuFocus::kBobFrames / 4);
    EXPECT_NEAR(std::fabs(later.fans.back()[1].x - tip0), MenuFocus::kBobPx, 1e-9);
    // With room above, it stands above when asked to.
    m.focus.Reset("play");
    ShapeRecorder top;
    m.focus.Draw(top, 0, 1, PennantSide::Above);
    for (const Point& p : top.fans.back()) EXPECT_LT(p.y, 300);
    // A hidden focus draws nothing.
    m.px = 10;
    m.py = 10;
    m.Frame();
    m.px = 1000;
    m.py = 440;  // onto music
    m.Frame();
    m.px = 500;  // and off again
    m.Frame();
    ShapeRecorder hidden;
    m.focus.Draw(hidden, 0);
    EXPECT_TRUE(hidden.rects.empty());
    EXPECT_TRUE(hidden.fans.empty());
}
