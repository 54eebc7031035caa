// The settings reader: any bytes in settings.json's place. A file that is
// refused gives the defaults and a one-line reason; one that is read is
// written back so that it reads again as the very same settings, unknown
// keys and all.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    SettingsRead r = ParseSettings(text);
    if (!r.ok) {
        if (r.error.empty() || r.error.find('\n') != std::string::npos || !(r.settings == Settings{})) std::abort();
        return 0;
    }
    std::string written = FormatSettings(r.settings, r.kept);
    SettingsRead back = ParseSettings(written);
    if (!back.ok || !(back.settings == r.settings)) std::abort();
    if (FormatSettings(back.settings, back.kept) != written) std::abort();
    return 0;
}
