#pragma once
#include <nlohmann/json.hpp>
#include <string>

struct FrameReport;
struct Runtime;

// The state after a frame's updates and draws, with the field names the
// game's rules use: one object per frame, its sections the keys below
// `frame` (the headless trace and the replay's checkpoints read it).
nlohmann::json TraceState(Runtime& rt, const FrameReport& frame);
// One line of the headless trace: that state as compact JSON.
std::string TraceLine(Runtime& rt, const FrameReport& frame);
