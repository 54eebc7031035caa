// A direction held in a menu repeats by the game's own frames: once when
// pressed, again 24 frames (400 ms) later, then every 5 frames (83 ms), from
// the keyboard, the d-pad and the stick alike.
#include <functional>
#include <vector>

#include "core/menu_repeat.h"
#include "core/vk.h"
#include "sim.h"
#include "ui/title.h"

namespace {
// The frames (from 1, the press) on which a held direction counts as pressed.
std::vector<int> PressedFrames(const std::function<void(Input&)>& hold, const std::function<void(Input&)>& let,
                               Action dir, int frames, int letGoAt) {
    Input in;
    in.PadAdd();
    in.BeginFrame(1366, 768);
    MenuRepeat repeat;
    std::vector<int> out;
    for (int f = 1; f <= frames; ++f) {
        if (f == 1) hold(in);
        if (f == letGoAt) let(in);
        in.BeginFrame(1366, 768);
        repeat.Update(in);
        if (MenuDirPressed(in, repeat, dir)) out.push_back(f);
    }
    return out;
}
}  // namespace

TEST(MenuRepeat, AHeldDirectionRepeatsAfterAPauseThenSteadily) {
    struct Case {
        const char* what;
        std::function<void(Input&)> hold, let;
        Action dir;
    };
    const Case cases[] = {
        {"Down key", [](Input& in) { in.KeyDown(vk::Down); }, [](Input& in) { in.KeyUp(vk::Down); },
         Action::MenuDown},
        {"d-pad left", [](Input& in) { in.PadButtonDown(PadButton::DpLeft); },
         [](Input& in) { in.PadButtonUp(PadButton::DpLeft); }, Action::MenuLeft},
        {"stick up", [](Input& in) { in.PadAxisMotion(PadAxis::LeftY, kAxisMin); },
         [](Input& in) { in.PadAxisMotion(PadAxis::LeftY, 0); }, Action::MenuUp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Held for 40 frames: the press, nothing for 24 frames, then every 5.
        EXPECT_EQ(PressedFrames(c.hold, c.let, c.dir, 60, 41), (std::vector<int>{1, 25, 30, 35, 40}));
        // Let go before the pause is over: the press alone.
        EXPECT_EQ(PressedFrames(c.hold, c.let, c.dir, 60, 20), (std::vector<int>{1}));
    }
    // Shift+Tab's direction is not one that repeats, and a repeat is not a press of another.
    MenuRepeat none;
    EXPECT_FALSE(none.Fires(Action::MenuNext));
}

TEST(MenuRepeat, AHeldArrowSweepsAVolumeAndTheRowsOfTheSettings) {
    Sim s;
    oIntro* intro = s.TitleMenu();
    ASSERT_NE(intro, nullptr);
    intro->settings.Open(s.rt);
    s.Step();
    ASSERT_EQ(intro->settings.Focus().Focused(), "master_volume");
    // From 100 to 0 by holding Left: one step on the press, then one a repeat.
    s.Down(vk::Left);
    s.Step(20);
    EXPECT_EQ(s.rt.settings.volume.master, 90) << "nothing repeats before 400 ms";
    s.Step(50);
    EXPECT_EQ(s.rt.settings.volume.master, 0);
    s.Up(vk::Left);
    s.Step();
    // A choice of words changes once a press, held or not.
    s.Down(vk::Down);
    s.Step(24 + 2 * 5);
    s.Up(vk::Down);
    s.Step();
    EXPECT_EQ(intro->settings.Focus().Focused(), "screen_shake") << "Down held: three rows, one a repeat";
    const ShakeLevel shake = s.rt.settings.screenShake;
    s.Down(vk::Right);
    s.Step(60);
    s.Up(vk::Right);
    s.Step();
    EXPECT_NE(s.rt.settings.screenShake, shake);
    s.Press(vk::Left);
    EXPECT_EQ(s.rt.settings.screenShake, shake) << "held, the choice moved once";
}

TEST(MenuRepeat, ThePadsDpadRepeatsOnTheTitle) {
    Sim s;
    s.rt.input.PadAdd();
    ASSERT_NE(s.TitleMenu(), nullptr);
    s.Step();
    ASSERT_EQ(s.rt.menuFocus.control, "PLAY");
    s.rt.input.PadButtonDown(PadButton::DpDown);
    s.Step(10);
    EXPECT_EQ(s.rt.menuFocus.control, "MUSIC");
    s.Step(20);
    EXPECT_EQ(s.rt.menuFocus.control, "QUIT");
    s.rt.input.PadButtonUp(PadButton::DpDown);
    s.Step();
}

TEST(MenuRepeat, AHeldStepKeyRunsThroughTheCharacters) {
    Sim s(true);
    s.Enter();
    s.Step(3);
    const int first = s.Player()->skin;
    auto steps = [&] { return (s.Player()->skin - first + Globals::kRosterSize) % Globals::kRosterSize; };
    s.Down(vk::Letter('D'));
    s.Step(20);
    EXPECT_EQ(steps(), 1) << "one step on the press, nothing more before 400 ms";
    s.Step(20);  // frames 25, 30, 35 and 40 of the hold
    EXPECT_EQ(steps(), 5);
    s.Up(vk::Letter('D'));
    s.Step(30);
    EXPECT_EQ(steps(), 5);
    // The pad's d-pad as well, the other way.
    s.rt.input.PadAdd();
    s.rt.input.PadButtonDown(PadButton::DpLeft);
    s.Step(25);
    s.rt.input.PadButtonUp(PadButton::DpLeft);
    s.Step();
    EXPECT_EQ(steps(), 3);
}
