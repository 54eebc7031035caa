// The replay file parser: any bytes as a replay; a refusal names its line, and
// a replay that is read writes back to a text that reads the same again. Its
// events are then fed to an input frame by frame.
#include <cstdint>
#include <string>

#include "core/input.h"
#include "debug/replay_file.h"
#include "debug/replayer.h"

namespace {
std::string Write(const ReplayFile& r) {
    std::string s = ReplayHeaderText(r);
    size_t e = 0;
    for (const auto& c : r.checks) {
        for (; e < r.events.size() && r.events[e].frame <= c.frame; ++e) s += ReplayEventLine(r.events[e].frame, r.events[e].event);
        s += ReplayCheckLine(c.frame, c.hashes);
    }
    for (; e < r.events.size(); ++e) s += ReplayEventLine(r.events[e].frame, r.events[e].event);
    return s + ReplayEndLine(r.frames);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    ReplayFile r;
    std::string error;
    if (!ParseReplay(text, r, error)) {
        if (error.rfind("line ", 0) != 0) __builtin_trap();  // every refusal names its line
        return 0;
    }
    ReplayFile again;
    if (!ParseReplay(Write(r), again, error)) __builtin_trap();
    if (again.events.size() != r.events.size() || again.checks.size() != r.checks.size() ||
        again.files.size() != r.files.size() || again.seed != r.seed || again.frames != r.frames ||
        again.heldElsewhere != r.heldElsewhere || again.sets != r.sets)
        __builtin_trap();
    for (size_t i = 0; i < r.events.size(); ++i)
        if (!(again.events[i].event == r.events[i].event) || again.events[i].frame != r.events[i].frame)
            __builtin_trap();
    for (size_t i = 0; i < r.files.size(); ++i)
        if (again.files[i].text != r.files[i].text || again.files[i].unreadable != r.files[i].unreadable ||
            (r.files[i].unreadable && !r.files[i].why.empty() && again.files[i].why != r.files[i].why))
            __builtin_trap();
    Input in;
    Replayer player(r);
    const long frames = r.frames < 256 ? r.frames : 256;
    for (long f = 0; f < frames; ++f) {
        player.Feed(f, in);
        in.BeginFrame(1366, 768);
    }
    return 0;
}
