// The sound-definition parser: any bytes as a .snd file. Short sounds are
// also rendered, which takes the parsed model through the synthesiser.
#include <cmath>
#include <cstdint>
#include <string>

#include "audio/synth.h"

namespace {
constexpr double kRenderUpTo = 0.05;  // seconds; longer sounds are only parsed (speed)
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    synth::Info info;
    std::string error;
    bool ok = synth::Inspect(text, info, error);
    double d = synth::Duration(text);
    if (ok != (d >= 0)) __builtin_trap();  // the two must agree on what parses
    if (!ok) {
        if (error.rfind("line ", 0) != 0) __builtin_trap();
        return 0;
    }
    if (d <= kRenderUpTo) {
        synth::Sound out;
        if (!synth::Render(text, out, error)) __builtin_trap();
        for (float v : out.samples)
            if (!std::isfinite(v)) __builtin_trap();
    }
    return 0;
}
