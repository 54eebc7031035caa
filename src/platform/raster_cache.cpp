#include "platform/raster_cache.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "core/file_read.h"
#include "core/sprites.h"
#include "platform/raster_cache_entry.h"

namespace fs = std::filesystem;

namespace {
uint64_t Fnv(const void* data, size_t n, uint64_t h = 1469598103934665603ULL) {
    auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ULL;
    return h;
}

uint64_t KeyOf(const std::string& svg, double scale, bool trim) {
    uint64_t h = Fnv(svg.data(), svg.size());
    h = Fnv(&scale, sizeof scale, h);
    char t = trim ? 1 : 0;
    h = Fnv(&t, 1, h);
    return Fnv(&raster_entry::kVersion, sizeof raster_entry::kVersion, h);
}

std::string EntryPath(uint64_t key) {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.px", static_cast<unsigned long long>(key));
    return RasterCache::Folder() + "/" + name;
}

// The entry of `key`, when there is a good one. One that cannot be read (a
// pipe, a device or a folder in its place, too large) is said; it is then
// made anew, as a damaged one is.
bool Load(uint64_t key, bool trim, Raster& out) {
    const std::string path = EntryPath(key);
    FileRead f = ReadRegularFile(path, raster_entry::kMaxBytes);
    if (!f.Ok()) {
        if (!f.Missing())
            std::fprintf(stderr, "tiltfeather: the cached frame %s cannot be read (%s); it is made anew\n", path.c_str(),
                         f.error.c_str());
        return false;
    }
    return raster_entry::Decode(f.text, key, trim, out);
}

void Store(uint64_t key, const Raster& r) {
    const std::string entry = raster_entry::Encode(key, r);
    if (entry.empty()) return;
    // Written under a name of its own, then renamed: a reader never meets half an entry.
    static std::atomic<unsigned> serial{0};
    std::ostringstream tmpName;
    tmpName << EntryPath(key) << ".tmp" << std::this_thread::get_id() << '.' << serial++;
    std::string tmp = tmpName.str();
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return;
        out.write(entry.data(), std::streamsize(entry.size()));
        if (!out) {
            out.close();
            std::error_code ec;
            fs::remove(tmp, ec);
            return;
        }
    }
    std::error_code ec;
    // Whatever stands at the entry's name (a pipe, a folder left by someone)
    // gives way to the good entry.
    if (fs::is_directory(fs::symlink_status(EntryPath(key), ec))) fs::remove_all(EntryPath(key), ec);
    fs::rename(tmp, EntryPath(key), ec);
    if (ec) fs::remove(tmp, ec);
}
}  // namespace

const std::string& RasterCache::Folder() {
    static const std::string folder = [] {
        const char* off = std::getenv("TF_NO_CACHE");
        if (off && *off && std::strcmp(off, "0") != 0) return std::string();
        std::string base;
        if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x == '/') base = x;
        else if (const char* home = std::getenv("HOME"); home && *home) base = std::string(home) + "/.cache";
        else return std::string();
        std::string dir = base + "/tiltfeather/frames";
        std::error_code ec;
        fs::create_directories(dir, ec);
        return ec ? std::string() : dir;
    }();
    return folder;
}

Raster RasterCache::Frame(const SpriteInfo& s, int frame, double scale, bool trim, std::string& error) {
    if (Folder().empty() || s.placeholder || s.files.empty()) return RasterFrame(s, frame, scale, trim, error);
    const std::string& file = s.files[size_t(frame) % s.files.size()];
    FileRead svg = ReadRegularFile(file, kMaxImageBytes);
    if (!svg.Ok()) return RasterFrame(s, frame, scale, trim, error);
    uint64_t key = KeyOf(svg.text, scale, trim);
    Raster r;
    if (Load(key, trim, r)) return r;
    r = RasterFrame(s, frame, scale, trim, error);
    if (r.surface) Store(key, r);
    return r;
}
