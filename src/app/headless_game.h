#pragma once
// A game with no devices: null audio and renderer, a window that is not
// there, the save file in memory. The tests and the benchmark tick the real
// rooms and rules through it.
#include <cstdint>
#include <string>

#include "app/prepare_run.h"
#include "audio/null_audio.h"
#include "core/frame.h"
#include "core/headless_window.h"
#include "core/memory_store.h"
#include "core/runtime.h"

struct HeadlessGame {
    Runtime rt;
    NullAudio audio;
    NullRenderer gfx;
    HeadlessWindow window;
    MemoryFileStore files;

    HeadlessGame() {
        rt.audio = &audio;
        rt.gfx = &gfx;
        rt.window = &window;
        rt.files = &files;
    }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // Reads the tables and the save file as a run of the harness does.
    bool Prepare(uint64_t seed, std::string& error) {
        RunSettings o;
        o.seed = seed;
        return PrepareRun(rt, o, error);
    }
};
