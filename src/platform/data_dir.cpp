#include "platform/data_dir.h"

#include <SDL.h>

#include <filesystem>
#include <system_error>

#ifndef TF_DATA_FROM_BIN
#define TF_DATA_FROM_BIN "../share/tiltfeather"
#endif
#ifndef TF_ASSET_DIR
#define TF_ASSET_DIR "assets"
#endif

namespace fs = std::filesystem;

namespace {
bool HasAssets(const fs::path& dir) {
    std::error_code ec;
    return fs::is_directory(dir / "sprites", ec) && fs::is_directory(dir / "sounds", ec);
}
}  // namespace

std::string FindAssets(const std::string& override) {
    if (!override.empty()) return override;
    fs::path installed;
    if (char* base = SDL_GetBasePath()) {
        installed = (fs::path(base) / TF_DATA_FROM_BIN).lexically_normal();
        SDL_free(base);
        if (HasAssets(installed)) return installed.string();
    }
    if (HasAssets(TF_ASSET_DIR)) return TF_ASSET_DIR;
    // Neither is there: name the installed place in the error that follows.
    return installed.empty() ? std::string(TF_ASSET_DIR) : installed.string();
}
