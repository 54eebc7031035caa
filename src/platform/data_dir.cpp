/*
 * Finds the folder of art and sounds and the folder for saves, then opens a file store for the
 * latter. The four-argument ChooseDataFolder decides from its arguments alone; the two-argument
 * one feeds it the environment and makes the folder. The result goes to OpenDataFolder, which
 * picks a store on disk or in memory. A folder that cannot be found or made travels as text in
 * `problem`.
 */
#include "platform/data_dir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/file_read.h"
#include "core/memory_store.h"
#include "core/settings_file.h"
#include "core/stats_file.h"
#include "platform/write_behind.h"
#include "roster/save.h"

#ifndef TF_DATA_FROM_BIN
#define TF_DATA_FROM_BIN "../share/tiltfeather"
#endif
#ifndef TF_ASSET_DIR
#define TF_ASSET_DIR "assets"
#endif

namespace fs = std::filesystem;

namespace {
// Both subfolders must be there. With an error code passed, a missing or unreadable path counts as
// no rather than throwing.
bool HasAssets(const fs::path& dir) {
    std::error_code ec;
    return fs::is_directory(dir / "sprites", ec) && fs::is_directory(dir / "sounds", ec);
}
}  // namespace

std::string BinaryDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

std::string FindAssets(const std::string& override) {
    // Returned without a look at what it holds.
    if (!override.empty()) return override;
    fs::path installed;
    if (std::string base = BinaryDir(); !base.empty()) {
        // The ".." is folded by text alone: /usr/bin gives /usr/share/tiltfeather.
        installed = (fs::path(base) / TF_DATA_FROM_BIN).lexically_normal();
        if (HasAssets(installed)) return installed.string();
    }
    if (HasAssets(TF_ASSET_DIR)) return TF_ASSET_DIR;
    // Neither is there: name the installed place in the error that follows.
    return installed.empty() ? std::string(TF_ASSET_DIR) : installed.string();
}

namespace {
constexpr const char* kAppFolder = "Tiltfeather/Tiltfeather";

// Why a variable naming a folder gives none.
std::string Unusable(const std::string& name, const char* value) {
    // Null must be ruled out before the next line reads the first character.
    if (!value) return name + " is not set";
    return name + (*value ? " is not an absolute path" : " is empty");
}
}  // namespace

DataFolder ChooseDataFolder(const std::string& given, bool headless, const char* xdgDataHome, const char* home) {
    DataFolder f;
    if (!given.empty()) f.dir = given;
    else if (headless) f.inMemory = true;
    else if (xdgDataHome && xdgDataHome[0] == '/') f.dir = (fs::path(xdgDataHome) / kAppFolder).string();
    else if (home && home[0] == '/') f.dir = (fs::path(home) / ".local/share" / kAppFolder).string();
    else f.problem = "there is no folder for the save (" + Unusable("HOME", home) + ", and " +
                     Unusable("XDG_DATA_HOME", xdgDataHome) + ")";
    return f;
}

DataFolder ChooseDataFolder(const std::string& given, bool headless) {
    DataFolder f = ChooseDataFolder(given, headless, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    // A given folder is neither made nor checked here; an empty `dir` means memory or a problem
    // already told.
    if (!given.empty() || f.dir.empty()) return f;
    std::error_code ec;
    fs::create_directories(f.dir, ec);
    // A failed creation stops the test early, so its error is still in `ec` for the message.
    if (ec || !fs::is_directory(f.dir, ec)) {
        f.problem = "cannot make the data folder " + f.dir + " (" +
                    (ec ? ErrnoText(ec.value()) : std::string("something else is in its place")) + ")";
        // With `dir` empty, OpenDataFolder takes its memory branch and passes the problem on.
        f.dir.clear();
    }
    return f;
}

std::string DataFolderHelp() {
    return "The save file savegametiltfeather.txt lives in $XDG_DATA_HOME/Tiltfeather/Tiltfeather/\n"
           "(~/.local/share/Tiltfeather/Tiltfeather/ when XDG_DATA_HOME is not set, empty or relative);\n"
           "--data-dir moves it. Without a folder for it the game says so and plays without saving.\n";
}

std::vector<std::string> OwnDataFiles() { return {kSaveFile, kSettingsFile, kStatsFile}; }

std::unique_ptr<FileStore> OpenDataFolder(const DataFolder& folder) {
    if (!folder.dir.empty()) return FolderStore(std::make_unique<DirFileStore>(folder.dir, OwnDataFiles()));
    auto memory = std::make_unique<MemoryFileStore>();
    // Empty for a headless run, which has no problem to tell.
    memory->heldElsewhere = folder.problem;
    return memory;
}
