#pragma once
// Virtual-key codes (the Windows numbering the game's key bindings use).
namespace vk {
constexpr int Backspace = 8;
constexpr int Tab = 9;
constexpr int Enter = 13;
constexpr int Shift = 16;  // either Shift key
constexpr int Escape = 27;
constexpr int Space = 32;
constexpr int Left = 37;
constexpr int Up = 38;
constexpr int Right = 39;
constexpr int Down = 40;
constexpr int Key0 = 48;   // '0'..'9' are 48..57
constexpr int KeyA = 65;   // 'A'..'Z' are 65..90
constexpr int Keypad0 = 96;  // the keypad's 0..9 are 96..105
constexpr int F1 = 112;    // F1 to F12 are 112 to 123
constexpr int Count = 256;
constexpr int Letter(char c) { return KeyA + (c - 'A'); }
constexpr int F(int n) { return F1 + n - 1; }
constexpr int Keypad(int n) { return Keypad0 + n; }
}  // namespace vk
