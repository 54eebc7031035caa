// The image manifest loader: the input is a manifest's JSON, then a NUL
// byte, then the text every frame file it names holds (a frame whose name
// contains "missing" is not there).
#include <cstdint>
#include <string>
#include <vector>

#include "core/file_read.h"
#include "core/sprites.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t nul = input.find('\0');
    std::string manifest = input.substr(0, nul);
    std::string svg = nul == std::string::npos ? std::string() : input.substr(nul + 1);
    ImageReader read = [&](const std::string& path) {
        return path.find("missing") != std::string::npos ? FileRead::NotThere() : FileRead::Found(svg);
    };
    std::vector<SpriteInfo> out;
    std::string error;
    if (!ParseManifest(manifest, "sprites", "fuzz.json", read, out, error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    for (const SpriteInfo& s : out)
        if (s.frames < 1 || !(s.w > 0) || !(s.h > 0) || (!s.placeholder && size_t(s.frames) != s.files.size()))
            __builtin_trap();
    return 0;
}
