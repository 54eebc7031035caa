#pragma once
// What may stand in a file's place that is not a file to read: each is made
// at a path, and the bounded reader names it with `says`.
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct NotAFile {
    const char* name;
    std::function<bool(const std::filesystem::path&)> make;  // false when it could not be made
    const char* says;
};

inline std::vector<NotAFile> NotFiles() {
    namespace fs = std::filesystem;
    return {
        {"named pipe", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0644) == 0; }, "a named pipe"},
        {"endless device",
         [](const fs::path& p) {
             std::error_code ec;
             fs::create_symlink("/dev/zero", p, ec);
             return !ec;
         },
         "a device"},
        {"folder", [](const fs::path& p) { return fs::create_directory(p); }, "a folder"},
    };
}
