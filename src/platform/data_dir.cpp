/*
 * Finds the asset folder by trying candidates in order, locating the running binary through
 * Linux's /proc/self/exe.
 */
#include "platform/data_dir.h"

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
    // A folder that cannot be read counts as absent instead of throwing.
    return fs::is_directory(dir / "sprites", ec) && fs::is_directory(dir / "sounds", ec);
}
}  // namespace

std::string BinaryDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

std::string FindAssets(const std::string& override) {
    // Taken as given, without checking for the folders inside.
    if (!override.empty()) return override;
    fs::path installed;
    if (std::string base = BinaryDir(); !base.empty()) {
        // Joined and tidied as text alone: with the default path, /opt/game/bin gives
        // /opt/game/share/tiltfeather.
        installed = (fs::path(base) / TF_DATA_FROM_BIN).lexically_normal();
        if (HasAssets(installed)) return installed.string();
    }
    if (HasAssets(TF_ASSET_DIR)) return TF_ASSET_DIR;
    // Neither is there: name the installed place in the error that follows.
    return installed.empty() ? std::string(TF_ASSET_DIR) : installed.string();
}
