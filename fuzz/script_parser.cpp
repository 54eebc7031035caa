// The headless script parser: any bytes as a script file, then its events
// applied frame by frame.
#include <cstdint>
#include <string>

#include "core/input.h"
#include "core/headless_window.h"
#include "debug/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    Script s;
    std::string error;
    if (!s.Parse(text, error)) {
        if (error.rfind("line ", 0) != 0) __builtin_trap();  // every refusal names its line
        return 0;
    }
    Input in;
    HeadlessWindow win;
    for (long f = 0; f < 64; ++f) {
        s.Apply(f, in, win, 1366, 768);
        in.BeginFrame(1366, 768);
    }
    return 0;
}
