// The gamepad's state as the game reads it each frame.
#include <gtest/gtest.h>

#include "core/actions.h"
#include "core/input.h"

namespace {
// Raw axis readings for a fraction of a full push.
int Raw(double f) { return int(f * kAxisMax); }

void Frame(Input& in) { in.BeginFrame(1366, 768); }
}  // namespace

TEST(PadInput, TheStickHasARadialDeadzone) {
    struct Case {
        double x, y;          // the raw push, as a fraction
        double sx, sy;        // the stick as the game reads it
    };
    const double d = Input::kStickDeadzone;
    const Case cases[] = {
        {0, 0, 0, 0},
        {0.2, 0, 0, 0},                     // inside the deadzone
        {0.18, 0.18, (0.2546 - d) / (1 - d) * 0.7071, (0.2546 - d) / (1 - d) * 0.7071},  // a diagonal just out of it
        {1, 0, 1, 0},
        {-1, 0, -1, 0},
        {0, 0.625, 0, 0.5},                 // rescaled: halfway between the deadzone and the rim
        {0.7071, 0.7071, 0.7071, 0.7071},   // full push on a diagonal stays on the circle
    };
    for (const Case& c : cases) {
        Input in;
        in.PadAdd();
        in.PadAxisMotion(PadAxis::LeftX, Raw(c.x));
        in.PadAxisMotion(PadAxis::LeftY, Raw(c.y));
        Frame(in);
        EXPECT_NEAR(in.StickX(), c.sx, 2e-3) << c.x << "," << c.y;
        EXPECT_NEAR(in.StickY(), c.sy, 2e-3) << c.x << "," << c.y;
    }
}

TEST(PadInput, TheStickCountsAsADirectionWithoutFluttering) {
    Input in;
    in.PadAdd();
    // A push measured after the deadzone: f of the remaining range.
    auto push = [&](double f) {
        in.PadAxisMotion(PadAxis::LeftX, Raw(Input::kStickDeadzone + f * (1 - Input::kStickDeadzone)));
        Frame(in);
    };
    push(0.45);
    EXPECT_FALSE(in.StickHeld(StickDir::Right));
    push(0.55);
    EXPECT_TRUE(in.StickHeld(StickDir::Right));
    EXPECT_TRUE(in.StickPressed(StickDir::Right));
    EXPECT_FALSE(in.StickHeld(StickDir::Left));
    push(0.45);  // sagging a little keeps it held, without a new press
    EXPECT_TRUE(in.StickHeld(StickDir::Right));
    EXPECT_FALSE(in.StickPressed(StickDir::Right));
    push(0.3);
    EXPECT_FALSE(in.StickHeld(StickDir::Right));
    push(0.6);
    EXPECT_TRUE(in.StickPressed(StickDir::Right)) << "pushed again: a new press";
}

TEST(PadInput, ButtonsPlugAndUnplug) {
    Input in;
    in.PadButtonDown(PadButton::A);
    Frame(in);
    EXPECT_FALSE(in.PadHeld(PadButton::A)) << "no pad, no buttons";
    in.PadAdd();
    // Down and up within one frame still counts as a press.
    in.PadButtonDown(PadButton::A);
    in.PadButtonUp(PadButton::A);
    Frame(in);
    EXPECT_TRUE(in.PadPressed(PadButton::A));
    EXPECT_FALSE(in.PadHeld(PadButton::A));
    EXPECT_TRUE(in.AnyPadButtonPressed());
    in.PadButtonDown(PadButton::DpLeft);
    in.PadAxisMotion(PadAxis::LeftY, kAxisMin);
    Frame(in);
    EXPECT_TRUE(in.PadHeld(PadButton::DpLeft));
    EXPECT_FALSE(in.PadPressed(PadButton::A));
    EXPECT_TRUE(in.StickHeld(StickDir::Up));
    // Unplugged: everything is let go, and the loss is seen for one frame.
    in.PadRemove();
    Frame(in);
    EXPECT_TRUE(in.PadLost());
    EXPECT_FALSE(in.PadConnected());
    EXPECT_FALSE(in.PadHeld(PadButton::DpLeft));
    EXPECT_FALSE(in.StickHeld(StickDir::Up));
    Frame(in);
    EXPECT_FALSE(in.PadLost());
}

TEST(PadInput, TheActionTable) {
    struct Case {
        Action action;
        PadButton button;
        bool counts;
    };
    const Case cases[] = {
        {Action::Flap, PadButton::A, true},          {Action::Flap, PadButton::DpUp, false},
        {Action::Ability, PadButton::B, true},       {Action::Ability, PadButton::X, true},
        {Action::Info, PadButton::B, false},         // B goes back on the select screen
        {Action::Info, PadButton::X, true},          {Action::Left, PadButton::DpLeft, true},
        {Action::Right, PadButton::DpRight, true},   {Action::Pause, PadButton::Start, true},
        {Action::Pause, PadButton::B, false},        {Action::MenuActivate, PadButton::A, true},
        {Action::MenuBack, PadButton::B, true},      {Action::MenuNext, PadButton::RightShoulder, true},
        {Action::MenuPrev, PadButton::LeftShoulder, true}, {Action::MenuUp, PadButton::DpUp, true},
    };
    for (const Case& c : cases) {
        Input in;
        in.PadAdd();
        in.PadButtonDown(c.button);
        Frame(in);
        EXPECT_EQ(PadPressed(in, c.action), c.counts) << int(c.action) << " " << PadButtonName(c.button);
        EXPECT_EQ(PadHeld(in, c.action), c.counts) << int(c.action) << " " << PadButtonName(c.button);
    }
    // The stick steers the knight and moves the focus.
    Input in;
    in.PadAdd();
    in.PadAxisMotion(PadAxis::LeftX, kAxisMin);
    Frame(in);
    EXPECT_TRUE(PadHeld(in, Action::Left));
    EXPECT_TRUE(PadPressed(in, Action::MenuLeft));
    EXPECT_FALSE(PadHeld(in, Action::Right));
}
