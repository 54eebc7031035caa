#pragma once
#include <string>
#include <string_view>

// A gamepad's buttons and axes, in the order and with the names SDL's game
// controller layer gives them, so that the platform can pass its numbers
// through and the harness script can use SDL's own words.
enum class PadButton : int {
    A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpUp, DpDown, DpLeft, DpRight,
    Count
};
enum class PadAxis : int { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

// The four ways the left stick can be pushed, each counted like a button.
enum class StickDir : int { Up, Down, Left, Right, Count };

constexpr int kPadButtons = int(PadButton::Count);
constexpr int kPadAxes = int(PadAxis::Count);
// An axis reading runs from kAxisMin to kAxisMax (sticks; triggers from 0).
constexpr int kAxisMin = -32768;
constexpr int kAxisMax = 32767;

// SDL's names ("a", "dpleft", "leftx", "righttrigger", ...).
std::string_view PadButtonName(PadButton b);
std::string_view PadAxisName(PadAxis a);
// The button or axis of a name; Count when there is none.
PadButton PadButtonFromName(std::string_view name);
PadAxis PadAxisFromName(std::string_view name);
// Every button's (or every axis') name, separated by spaces, for messages that list them.
std::string PadNameList(bool buttons);
