#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "debug/script.h"

class Input;

// The gamepads' events of a headless script, with SDL's names: pad_add,
// pad_remove, pad_down BUTTON, pad_up BUTTON, pad_press BUTTON (down this
// frame, up the next) and pad_axis AXIS VALUE (from -32768 to 32767), each
// with the pad's id 1..4 after the event's name (none: pad 1).
namespace pad_script {
bool IsPadEvent(std::string_view kind);
// A pad's id: nothing when the word is not a number (no id given), 0 when it
// is one outside 1..4 (the reason in `error`), else the id.
std::optional<int> PadId(std::string_view word, std::string& error);
// Fills `e` (its kind already set) from the words after the event; false with
// the reason in `error`.
bool Parse(const std::vector<std::string_view>& args, ScriptEvent& e, std::string& error);
// Its events must make sense in frame order: one pad at a time, its buttons
// and axes only while it is plugged in. False with the line at fault.
bool CheckOrder(const std::map<long, std::vector<ScriptEvent>>& events, std::string& error);
void Apply(const ScriptEvent& e, Input& in);
}  // namespace pad_script
