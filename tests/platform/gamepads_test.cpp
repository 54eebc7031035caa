// Gamepads through SDL's game controller layer, with SDL's virtual pads
// standing in for real ones: plugging in, the first pad's buttons and stick,
// each pad by its own number, and a number freed by an unplugged pad taken again.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/input.h"
#include "platform/gamepads.h"

namespace {
struct SdlEvents {
    SdlEvents() { ok = SDL_Init(SDL_INIT_EVENTS) == 0; }
    ~SdlEvents() { SDL_Quit(); }
    bool ok;
};

// Hands every waiting event to the pads, then starts the game's frame.
void Pump(Gamepads& pads, Input& in) {
    SDL_JoystickUpdate();
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) pads.Handle(ev, in);
    in.BeginFrame(1366, 768);
}

SDL_Joystick* Plug(Gamepads& pads, Input& in) {
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index < 0) return nullptr;
    Pump(pads, in);
    // The newest virtual pad is the last joystick SDL knows.
    return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
}
}  // namespace

TEST(Gamepads, HotPlugAndEachPadByItsNumber) {
    SdlEvents sdl;
    ASSERT_TRUE(sdl.ok) << SDL_GetError();
    Gamepads pads;
    pads.Open("");
    Input in;
    SDL_Joystick* first = Plug(pads, in);
    if (!first) GTEST_SKIP() << "SDL has no virtual gamepads here: " << SDL_GetError();
    EXPECT_TRUE(in.PadConnected());
    EXPECT_EQ(pads.Count(), 1);

    SDL_JoystickSetVirtualButton(first, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(first, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    Pump(pads, in);
    EXPECT_TRUE(in.PadPressed(PadButton::A));
    EXPECT_TRUE(in.StickHeld(StickDir::Left));

    // A second pad is plugged in: it is pad 2, heard as itself (the menus hear both).
    SDL_Joystick* second = Plug(pads, in);
    ASSERT_TRUE(second);
    EXPECT_EQ(pads.Count(), 2);
    SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_START, 1);
    Pump(pads, in);
    EXPECT_TRUE(in.Pad(2).Held(PadButton::Start));
    EXPECT_FALSE(in.Pad(1).Held(PadButton::Start));
    EXPECT_TRUE(in.Pad(1).Held(PadButton::A));
    EXPECT_TRUE(in.PadHeld(PadButton::Start));

    // The first is unplugged: the game sees the loss of pad 1, pad 2 plays on.
    SDL_JoystickDetachVirtual(0);
    Pump(pads, in);
    EXPECT_TRUE(in.PadLost());
    EXPECT_FALSE(in.Pad(1).connected);
    EXPECT_TRUE(in.Pad(2).connected);
    EXPECT_FALSE(in.PadHeld(PadButton::A));
    SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_START, 0);
    Pump(pads, in);
    SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_START, 1);
    Pump(pads, in);
    EXPECT_TRUE(in.Pad(2).Pressed(PadButton::Start));
    // A pad plugged in now takes the free number 1.
    SDL_Joystick* third = Plug(pads, in);
    ASSERT_TRUE(third);
    EXPECT_TRUE(in.Pad(1).connected);
    SDL_JoystickDetachVirtual(0);
    SDL_JoystickDetachVirtual(0);
    Pump(pads, in);
    EXPECT_FALSE(in.PadConnected());
}

TEST(Gamepads, AUsersMappingFileIsRead) {
    SdlEvents sdl;
    ASSERT_TRUE(sdl.ok) << SDL_GetError();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    const int before = SDL_GameControllerNumMappings();
    std::string file = testing::TempDir() + "gamecontrollerdb.txt";
    {
        FILE* f = std::fopen(file.c_str(), "w");
        ASSERT_TRUE(f);
        std::fputs("# a pad SDL does not know\n"
                   "03000000de2800000fee000000000000,Tiltfeather Test Pad,a:b1,b:b0,x:b3,y:b2,start:b7,"
                   "leftx:a0,lefty:a1,platform:Linux,\n",
                   f);
        std::fclose(f);
    }
    {
        Gamepads pads;
        pads.Open(file);
        EXPECT_EQ(SDL_GameControllerNumMappings(), before + 1);
        Gamepads none;
        none.Open(file + ".missing");  // no file: nothing to read, nothing said
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}
