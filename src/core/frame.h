#pragma once
#include <string>
#include <vector>

#include "core/audio.h"
#include "core/gfx.h"

struct Runtime;

// The colour the picture is cleared to before each frame is drawn.
constexpr Color kBackdrop{53, 41, 90};

// What a frame leaves behind for whoever runs it: the sounds started in it and
// its debug-output lines (with those written before the first frame).
struct FrameReport {
    std::vector<std::string> sounds;
    std::vector<SoundHandle> plays;  // the handle of each of those plays, in the same order
    std::vector<std::string> log;
};

// One frame of the game, the same for the window, the headless harness, the
// tests and the benchmarks: this frame's input, the world's step (pointer
// callbacks, updates, draws into `rt.gfx`, removals, room change) and one tick
// of the sound clock. Events for the frame (keys, pointer, focus) are fed to
// `rt.input` before the call.
FrameReport RunFrame(Runtime& rt);
// The same, filling `report`: a report kept from frame to frame keeps its
// room, so that a frame costs no heap allocation.
void RunFrame(Runtime& rt, FrameReport& report);
