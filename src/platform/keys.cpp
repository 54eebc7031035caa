/*
 * Translates between SDL scancodes and virtual-key codes in both directions, and names a virtual
 * key for display. Letters, digits and F1 to F12 form consecutive runs, so they are converted by
 * offset. The remaining keys are searched for in one table that serves both directions, which
 * keeps the two in step. KeyLabelOf builds on the reverse lookup. Nothing here keeps state between
 * calls.
 */
#include "platform/keys.h"

#include "core/vk.h"

namespace {
struct Key {
    SDL_Scancode scancode;
    int vk;  // the Windows numbering the game's bindings use
};
// Every key beyond the letters, the digits and F1 to F12, by its US place.
constexpr Key kKeys[] = {
    {SDL_SCANCODE_LEFT, vk::Left},        {SDL_SCANCODE_RIGHT, vk::Right},
    {SDL_SCANCODE_UP, vk::Up},            {SDL_SCANCODE_DOWN, vk::Down},
    {SDL_SCANCODE_ESCAPE, vk::Escape},    {SDL_SCANCODE_BACKSPACE, vk::Backspace},
    {SDL_SCANCODE_RETURN, vk::Enter},     {SDL_SCANCODE_KP_ENTER, vk::Enter},
    {SDL_SCANCODE_SPACE, vk::Space},      {SDL_SCANCODE_TAB, vk::Tab},
    {SDL_SCANCODE_LSHIFT, vk::Shift},     {SDL_SCANCODE_RSHIFT, vk::Shift},
    {SDL_SCANCODE_LCTRL, 17},             {SDL_SCANCODE_RCTRL, 17},
    {SDL_SCANCODE_LALT, 18},              {SDL_SCANCODE_RALT, 18},
    {SDL_SCANCODE_PAUSE, 19},             {SDL_SCANCODE_CAPSLOCK, 20},
    {SDL_SCANCODE_PAGEUP, 33},            {SDL_SCANCODE_PAGEDOWN, 34},
    {SDL_SCANCODE_END, 35},               {SDL_SCANCODE_HOME, 36},
    {SDL_SCANCODE_INSERT, 45},            {SDL_SCANCODE_DELETE, 46},
    {SDL_SCANCODE_KP_0, 96},              {SDL_SCANCODE_KP_1, 97},
    {SDL_SCANCODE_KP_2, 98},              {SDL_SCANCODE_KP_3, 99},
    {SDL_SCANCODE_KP_4, 100},             {SDL_SCANCODE_KP_5, 101},
    {SDL_SCANCODE_KP_6, 102},             {SDL_SCANCODE_KP_7, 103},
    {SDL_SCANCODE_KP_8, 104},             {SDL_SCANCODE_KP_9, 105},
    {SDL_SCANCODE_KP_MULTIPLY, 106},      {SDL_SCANCODE_KP_PLUS, 107},
    {SDL_SCANCODE_KP_MINUS, 109},         {SDL_SCANCODE_KP_PERIOD, 110},
    {SDL_SCANCODE_KP_DIVIDE, 111},        {SDL_SCANCODE_SEMICOLON, 186},
    {SDL_SCANCODE_EQUALS, 187},           {SDL_SCANCODE_COMMA, 188},
    {SDL_SCANCODE_MINUS, 189},            {SDL_SCANCODE_PERIOD, 190},
    {SDL_SCANCODE_SLASH, 191},            {SDL_SCANCODE_GRAVE, 192},
    {SDL_SCANCODE_LEFTBRACKET, 219},      {SDL_SCANCODE_BACKSLASH, 220},
    {SDL_SCANCODE_RIGHTBRACKET, 221},     {SDL_SCANCODE_APOSTROPHE, 222},
    {SDL_SCANCODE_NONUSBACKSLASH, 226},
};
constexpr int kFunctionKeys = 12;
}  // namespace

// Ranges first, then the table. SDL_SCANCODE_C, for example, is two past A and gives vk::KeyA + 2.
int VirtualKeyOfScancode(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return vk::KeyA + int(s - SDL_SCANCODE_A);
    // The digit row runs 1 to 9, then 0.
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return vk::Key0 + 1 + int(s - SDL_SCANCODE_1);
    // SDL puts 0 after 9 where the virtual keys put it before 1, so it cannot share the offset of
    // the other digits.
    if (s == SDL_SCANCODE_0) return vk::Key0;
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) return vk::F1 + int(s - SDL_SCANCODE_F1);
    for (const Key& k : kKeys)
        if (k.scancode == s) return k.vk;
    return -1;
}

// Not a strict inverse: right Shift becomes vk::Shift, which comes back as left Shift, the earlier
// table entry.
SDL_Scancode ScancodeOfVirtualKey(int v) {
    if (v >= vk::KeyA && v < vk::KeyA + 26) return SDL_Scancode(SDL_SCANCODE_A + (v - vk::KeyA));
    if (v == vk::Key0) return SDL_SCANCODE_0;
    // Undoes the shifted digit row: vk::Key0 + 3 becomes SDL_SCANCODE_1 + 2, the 3 key.
    if (v > vk::Key0 && v <= vk::Key0 + 9) return SDL_Scancode(SDL_SCANCODE_1 + (v - vk::Key0 - 1));
    if (v >= vk::F1 && v < vk::F1 + kFunctionKeys) return SDL_Scancode(SDL_SCANCODE_F1 + (v - vk::F1));
    for (const Key& k : kKeys)  // the first place of a key that has two (Enter, Shift, ...)
        if (k.vk == v) return k.scancode;
    return SDL_SCANCODE_UNKNOWN;
}

// Asks the current layout first and falls back to SDL's name for the physical key where the layout
// assigns none. The result is a copy, since SDL may reuse its name buffer on a later call.
std::string KeyLabelOf(int v) {
    SDL_Scancode s = ScancodeOfVirtualKey(v);
    if (s == SDL_SCANCODE_UNKNOWN) return {};
    SDL_Keycode k = SDL_GetKeyFromScancode(s);
    const char* name = k != SDLK_UNKNOWN ? SDL_GetKeyName(k) : SDL_GetScancodeName(s);
    return name ? name : "";
}
