#pragma once
#include <string>
#include <string_view>

// The names of the virtual keys the game knows, as the settings file and the
// trace write them and the harness script reads them: A…Z, 0…9, F1…F12,
// LEFT, RIGHT, UP, DOWN, ESCAPE, BACKSPACE, ENTER, SPACE, TAB, SHIFT, CTRL,
// ALT and the rest of the keys the platform reads, named after their place
// on a US keyboard (SEMICOLON, KP_0, …). A key is named by its place, not by
// what the layout prints on it: the window's KeyLabel shows that.
namespace keynames {
// The key's name; empty for a code that has none.
std::string Name(int code);
// The code of a name written exactly as Name gives it; -1 for anything else.
int Code(std::string_view name);
}  // namespace keynames
