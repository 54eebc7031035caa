// The command line: any bytes as the arguments (split at each newline). A
// refusal is one line; what is taken holds values inside their ranges.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args{"tiltfeather"};
    std::string text(reinterpret_cast<const char*>(data), size);
    for (size_t at = 0; at <= text.size();) {
        size_t nl = text.find('\n', at);
        if (nl == std::string::npos) nl = text.size();
        args.push_back(text.substr(at, nl - at));
        at = nl + 1;
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    Options o;
    std::string error;
    if (!ParseOptions(int(args.size()), argv.data(), o, error)) {
        if (error.empty() || error.find('\n') != std::string::npos) __builtin_trap();  // one line, always
        return 0;
    }
    if (!error.empty()) __builtin_trap();
    if (o.help || o.version) return 0;  // these end the run before anything else is looked at
    if (o.frames < 0 || o.displayW < 1 || o.displayH < 1) __builtin_trap();
    if (o.headless && o.frames == 0 && o.replay.empty()) __builtin_trap();  // a headless run ends
    for (const auto& [frame, path] : o.screenshots)
        if (frame < 0 || path.empty() || (o.replay.empty() && frame >= o.frames)) __builtin_trap();
    return 0;
}
