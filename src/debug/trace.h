#pragma once
#include <string>

struct FrameReport;
struct Runtime;

// One line of the headless trace: the state after a frame's updates and draws,
// with the field names the game's rules use.
std::string TraceLine(Runtime& rt, const FrameReport& frame);
