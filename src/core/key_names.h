#pragma once
#include <string>
#include <string_view>

// The names of the virtual keys the game knows, as the settings file, the
// settings screen and the trace write them: A…Z, 0…9, LEFT, RIGHT, UP, DOWN,
// ESCAPE, BACKSPACE, ENTER, SPACE, F1…F12.
namespace keynames {
// The key's name; empty for a code that has none.
std::string Name(int code);
// The code of a name written exactly as Name gives it; -1 for anything else.
int Code(std::string_view name);
}  // namespace keynames
