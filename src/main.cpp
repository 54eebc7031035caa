#include <cstdio>

#include "platform/headless.h"
#include "platform/options.h"
#include "platform/replay_run.h"
#include "platform/windowed.h"

int main(int argc, char** argv) {
    Options o;
    std::string error;
    if (!ParseOptions(argc, argv, o, error)) {
        if (!error.empty()) std::fprintf(stderr, "tiltfeather: %s\n", error.c_str());
        std::fprintf(error.empty() ? stdout : stderr, "%s", UsageText().c_str());
        return error.empty() ? 0 : 2;
    }
    if (!o.replay.empty() && !LoadReplay(o, error)) {
        std::fprintf(stderr, "tiltfeather: %s\n", error.c_str());
        return 1;
    }
    return o.headless ? RunHeadless(o) : RunWindowed(o);
}
