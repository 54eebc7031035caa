/*
 * Translates gamepad buttons and axes to their text names and back through two tables indexed by
 * the enum values.
 */
#include "core/pad.h"

namespace {
// The order must follow PadButton, since the position is the button's number.
constexpr std::string_view kButtonNames[kPadButtons] = {
    "a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick", "leftshoulder", "rightshoulder",
    "dpup", "dpdown", "dpleft", "dpright",
};
constexpr std::string_view kAxisNames[kPadAxes] = {"leftx", "lefty", "rightx", "righty", "lefttrigger",
                                                   "righttrigger"};
}  // namespace

std::string_view PadButtonName(PadButton b) {
    int i = int(b);
    // Count and other numbers outside the table give an empty name instead of reading past its
    // end.
    return i >= 0 && i < kPadButtons ? kButtonNames[i] : std::string_view{};
}

std::string_view PadAxisName(PadAxis a) {
    int i = int(a);
    return i >= 0 && i < kPadAxes ? kAxisNames[i] : std::string_view{};
}

PadButton PadButtonFromName(std::string_view name) {
    // The match is exact, including case: "dpup" is found, "DpUp" gives Count.
    for (int i = 0; i < kPadButtons; ++i)
        if (kButtonNames[i] == name) return PadButton(i);
    return PadButton::Count;
}

PadAxis PadAxisFromName(std::string_view name) {
    for (int i = 0; i < kPadAxes; ++i)
        if (kAxisNames[i] == name) return PadAxis(i);
    return PadAxis::Count;
}

std::string PadNameList(bool buttons) {
    std::string out;
    const int n = buttons ? kPadButtons : kPadAxes;
    for (int i = 0; i < n; ++i) {
        // The space goes before every name but the first, so none trails.
        if (i) out += ' ';
        out += buttons ? PadButtonName(PadButton(i)) : PadAxisName(PadAxis(i));
    }
    return out;
}
