// Keys by their place on the keyboard, and their names as the layout gives them.
#include <gtest/gtest.h>

#include "core/headless_window.h"
#include "core/vk.h"
#include "platform/keys.h"

TEST(Keys, PhysicalKeysAreTheBindingsVirtualKeys) {
    struct Case {
        SDL_Scancode scancode;
        int vk;
    } cases[] = {
        {SDL_SCANCODE_A, vk::Letter('A')}, {SDL_SCANCODE_Q, vk::Letter('Q')}, {SDL_SCANCODE_W, vk::Letter('W')},
        {SDL_SCANCODE_Z, vk::Letter('Z')}, {SDL_SCANCODE_1, vk::Key0 + 1},    {SDL_SCANCODE_9, vk::Key0 + 9},
        {SDL_SCANCODE_0, vk::Key0},        {SDL_SCANCODE_F1, vk::F(1)},       {SDL_SCANCODE_F12, vk::F(12)},
        {SDL_SCANCODE_LEFT, vk::Left},     {SDL_SCANCODE_RETURN, vk::Enter},  {SDL_SCANCODE_KP_ENTER, vk::Enter},
        {SDL_SCANCODE_LSHIFT, vk::Shift},  {SDL_SCANCODE_RSHIFT, vk::Shift},  {SDL_SCANCODE_TAB, vk::Tab},
        {SDL_SCANCODE_ESCAPE, vk::Escape}, {SDL_SCANCODE_F13, -1},            {SDL_SCANCODE_UNKNOWN, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(VirtualKeyOfScancode(c.scancode), c.vk) << SDL_GetScancodeName(c.scancode);
    // Every virtual key with a place comes back from it.
    int placed = 0;
    for (int v = 0; v < vk::Count; ++v) {
        SDL_Scancode s = ScancodeOfVirtualKey(v);
        if (s == SDL_SCANCODE_UNKNOWN) continue;
        ++placed;
        EXPECT_EQ(VirtualKeyOfScancode(s), v) << v;
    }
    EXPECT_GE(placed, 26 + 10 + 12 + 8);
}

TEST(Keys, NamesComeFromTheLayoutAndTheHeadlessOnesMatchUs) {
    // Without a display SDL uses its US layout: the headless window's names
    // must be the very ones a US keyboard shows.
    HeadlessWindow headless;
    for (int v = 0; v < vk::Count; ++v) EXPECT_EQ(KeyLabelOf(v), headless.KeyLabel(v)) << v;
    EXPECT_EQ(KeyLabelOf(vk::Letter('A')), "A");
    EXPECT_EQ(KeyLabelOf(vk::Enter), "Return");
    EXPECT_EQ(KeyLabelOf(7), "");
}
