#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "debug/script.h"

class Input;

// The gamepad's events of a headless script, with SDL's names: pad_add,
// pad_remove, pad_down BUTTON, pad_up BUTTON, pad_press BUTTON (down this
// frame, up the next) and pad_axis AXIS VALUE (from -32768 to 32767).
namespace pad_script {
bool IsPadEvent(std::string_view kind);
// Fills `e` (its kind already set) from the words after the event; false with
// the reason in `error`.
bool Parse(const std::vector<std::string_view>& args, ScriptEvent& e, std::string& error);
// Its events must make sense in frame order: one pad at a time, its buttons
// and axes only while it is plugged in. False with the line at fault.
bool CheckOrder(const std::map<long, std::vector<ScriptEvent>>& events, std::string& error);
void Apply(const ScriptEvent& e, Input& in);
}  // namespace pad_script
