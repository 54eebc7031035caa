#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/platform_if.h"

namespace fs = std::filesystem;

std::string DirFileStore::Where(const std::string& name) const {
    return (fs::path(dir_) / name).string();
}

std::optional<std::string> DirFileStore::Read(const std::string& name) const {
    std::ifstream in(Where(name), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool DirFileStore::Write(const std::string& name, const std::string& content) {
    std::error_code ec;
    fs::create_directories(dir_, ec);
    fs::path target = fs::path(dir_) / name;
    fs::path tmp = target;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << content;
        out.flush();
        if (!out) return false;
    }
    fs::rename(tmp, target, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

bool DirFileStore::Copy(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::copy_file(fs::path(dir_) / from, fs::path(dir_) / to, fs::copy_options::overwrite_existing, ec);
    return !ec;
}
