// The best splits' reader: any bytes in splits.json's place, and any name in
// the kept replays' folder. A refused file is one line naming splits.json; a
// read one is written back to the same bests. A name read as the game's is
// written back to the very same name.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "match/best_splits.h"
#include "platform/replay_shelf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    BestSplits best{};
    std::string error;
    if (!ParseBestSplits(text, best, error)) {
        if (error.rfind("splits.json: ", 0) != 0 || error.find('\n') != std::string::npos) std::abort();
    } else {
        BestSplits back{};
        if (!ParseBestSplits(FormatBestSplits(best), back, error) || !(back == best)) std::abort();
    }
    // Not every hundredth is a whole frame's (60 a second): those names are read, never written.
    ShelvedReplay r;
    if (ParseReplayName(text, r)) {
        const long frames = (r.hundredths * 60 + 99) / 100;
        if (frames * 100 / 60 == r.hundredths && ReplayName(r.number, r.result, frames, r.kept) != text) std::abort();
    }
    return 0;
}
