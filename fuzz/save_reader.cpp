// The save file reader: any bytes in the file's place. What is read must be
// written back so that it reads again as the very same values.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/globals.h"
#include "roster/save_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    SaveValues v = ParseSave(text);
    Globals g;
    StartGame(g);
    ApplySave(g, v);
    if (g.charactersbeaten < 0 || g.charactersbeaten > Globals::kRosterSize) std::abort();
    std::string written = FormatSave(g);
    SaveValues back = ParseSave(written);
    if (!back.Complete()) std::abort();
    Globals again;
    StartGame(again);
    ApplySave(again, back);
    if (std::memcmp(again.skinunlocked.data(), g.skinunlocked.data(), sizeof g.skinunlocked) != 0 ||
        std::memcmp(again.charbeat.data(), g.charbeat.data(), sizeof g.charbeat) != 0 || FormatSave(again) != written)
        std::abort();
    return 0;
}
