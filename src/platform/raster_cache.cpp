#include "platform/raster_cache.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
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

std::string EntryName(uint64_t key) {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.px", static_cast<unsigned long long>(key));
    return name;
}

std::string EntryPath(uint64_t key) { return RasterCache::Folder() + "/" + EntryName(key); }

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
    const std::string tmp = RasterCache::Folder() + "/" + RasterCache::TemporaryName(key, serial++);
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

namespace {
bool Digits(std::string_view s, size_t most) {
    if (s.empty() || s.size() > most) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}
}  // namespace

std::string RasterCache::TemporaryName(uint64_t key, unsigned serial) {
    // The process and a serial of its own: no two writers, in one copy or in two, share a name.
    return EntryName(key) + ".tmp" + std::to_string(::getpid()) + "." + std::to_string(serial);
}

bool RasterCache::IsTemporaryName(std::string_view n) {
    // "<16 hex digits>.px.tmp<process>.<serial>"
    constexpr std::string_view mid = ".px.tmp";
    if (n.size() < 16 + mid.size() + 3) return false;
    for (char c : n.substr(0, 16))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    if (n.substr(16, mid.size()) != mid) return false;
    std::string_view rest = n.substr(16 + mid.size());
    const size_t dot = rest.find('.');
    // Up to 20 digits: earlier versions named the writing thread there.
    return dot != std::string_view::npos && Digits(rest.substr(0, dot), 20) && Digits(rest.substr(dot + 1), 10);
}

void RasterCache::RemoveLeftovers(const std::string& dir) {
    const auto now = fs::file_time_type::clock::now();
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        // Only the writer's own files: no folder, no link, no other name.
        if (!IsTemporaryName(it->path().filename().string()) || it->is_symlink(kind) || !it->is_regular_file(kind))
            continue;
        // Another copy of the game, with the cache folder in common, may be writing this one now.
        const auto written = it->last_write_time(kind);
        if (kind || now - written < std::chrono::seconds(kTempKeptSeconds)) continue;
        if (::unlink(it->path().c_str()) != 0 && errno != ENOENT)
            std::fprintf(stderr, "tiltfeather: cannot remove the leftover temporary file %s: %s\n", it->path().c_str(),
                         ErrnoText(errno).c_str());
    }
}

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
        if (ec) return std::string();
        // Once, before this run writes an entry: what interrupted writes (a kill, a power cut) left.
        RemoveLeftovers(dir);
        return dir;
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
