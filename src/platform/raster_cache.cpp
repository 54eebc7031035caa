/*
 * Keeps rasterised frames on disk so that a later request for the same picture reads its pixels
 * back. Frame turns the SVG text, scale and trim flag into a key, and Load accepts the entry of
 * that key only when its checks pass; otherwise RasterFrame makes the frame and Store writes it.
 * Trouble with an entry is not reported as an error, it only costs the rasterising. Threads share
 * just the folder name, fixed on first use, and a counter for temporary names.
 */
#include "platform/raster_cache.h"

#include <zlib.h>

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

namespace fs = std::filesystem;

namespace {
constexpr uint32_t kMagic = 0x58504654;  // "TFPX"
// Hashed into the entry's name and checked in its header, so raising it leaves older entries
// unread; raise it when the layout below changes.
constexpr uint32_t kVersion = 4;
constexpr int kLevel = 1;           // zlib's fastest: the pixels are read back far more often than written
constexpr int kMaxSide = 1 << 14;   // px: larger sizes in an entry mean a damaged entry
constexpr uint32_t kMaxParts = 1 << 16;

// Written to disk byte for byte. The fields fill 64 bytes (8 + 8 + 24 + 20 + 4) with no padding,
// so the checksum of the raw bytes is repeatable; w and h size the stored pixels, fullW and fullH
// the whole frame.
struct Header {
    uint32_t magic, version;
    uint64_t key;
    int32_t fullW, fullH, x, y, w, h;
    uint32_t opaque, parts, shades, solid, packed;  // packed: compressed pixel bytes
    uint32_t crc;                                   // of the rest of the header and everything after it
};

uint64_t Fnv(const void* data, size_t n, uint64_t h = 1469598103934665603ULL) {
    auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ULL;
    return h;
}

bool ReadAll(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

uint64_t KeyOf(const std::string& svg, double scale, bool trim) {
    uint64_t h = Fnv(svg.data(), svg.size());
    h = Fnv(&scale, sizeof scale, h);
    char t = trim ? 1 : 0;
    h = Fnv(&t, 1, h);
    return Fnv(&kVersion, sizeof kVersion, h);
}

std::string EntryPath(uint64_t key) {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.px", static_cast<unsigned long long>(key));
    return RasterCache::Folder() + "/" + name;
}

uint32_t Crc(Header h, const Raster& r, const uint8_t* px, size_t n) {
    // A damaged size or place would be believed as surely as damaged pixels.
    h.crc = 0;
    uLong c = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(&h), uInt(sizeof h));
    // An empty vector may have a null data pointer, and zlib's crc32 answers null with its
    // starting value, which would throw away the sum so far.
    auto add = [&](const auto& v) {
        if (!v.empty()) c = crc32(c, reinterpret_cast<const Bytef*>(v.data()), uInt(v.size() * sizeof v[0]));
    };
    add(r.parts);
    add(r.shades);
    add(r.solid);
    return uint32_t(crc32(c, px, uInt(n)));
}

// Every rectangle inside a surface of w x h.
bool Inside(const std::vector<SDL_Rect>& rects, int w, int h) {
    // Compared by subtraction because r.x + r.w could overflow in a damaged entry: with w = 100
    // and r.w = 10, an r.x of 2147483647 is simply greater than 90.
    for (const SDL_Rect& r : rects)
        if (r.x < 0 || r.y < 0 || r.w <= 0 || r.h <= 0 || r.x > w - r.w || r.y > h - r.h) return false;
    return true;
}

// False for any mismatch, with out untouched; on success the caller owns the new surface.
bool Load(uint64_t key, bool trim, Raster& out) {
    std::string data;
    if (!ReadAll(EntryPath(key), data) || data.size() < sizeof(Header)) return false;
    Header h;
    std::memcpy(&h, data.data(), sizeof h);
    if (h.magic != kMagic || h.version != kVersion || h.key != key) return false;
    if (h.w <= 0 || h.h <= 0 || h.w > kMaxSide || h.h > kMaxSide || h.fullW < h.w || h.fullH < h.h ||
        h.fullW > kMaxSide || h.fullH > kMaxSide || h.parts > kMaxParts || h.shades > kMaxParts ||
        h.solid > kMaxParts)
        return false;
    const size_t partsBytes = size_t(h.parts) * sizeof(SDL_Rect), shadesBytes = size_t(h.shades) * sizeof(Shade);
    const size_t solidBytes = size_t(h.solid) * sizeof(SDL_Rect);
    const size_t pixelsAt = sizeof h + partsBytes + shadesBytes + solidBytes;
    // Three parts, no shades and one solid put the pixels at 64 + 48 + 0 + 16 = 128. The exact
    // match of sizes keeps the copies below inside data.
    if (data.size() != pixelsAt + h.packed) return false;
    Raster r;
    r.parts.resize(h.parts);
    if (partsBytes) std::memcpy(r.parts.data(), data.data() + sizeof h, partsBytes);
    r.shades.resize(h.shades);
    if (shadesBytes) std::memcpy(r.shades.data(), data.data() + sizeof h + partsBytes, shadesBytes);
    r.solid.resize(h.solid);
    if (solidBytes) std::memcpy(r.solid.data(), data.data() + sizeof h + partsBytes + shadesBytes, solidBytes);
    if (!Inside(r.parts, h.w, h.h) || !Inside(r.solid, h.w, h.h)) return false;
    // The pixel format is not stored: trim, which is part of the key, decides it.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, h.w, h.h, 32, trim ? SDL_PIXELFORMAT_BGRA32 : SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    uLongf size = uLongf(size_t(h.w) * size_t(h.h) * 4);
    // The pixels unpack as one run, so rows must have no gap between them. uncompress sets size to
    // the bytes written, which exposes a stream that is too short; the checksum comes last since
    // it covers the unpacked pixels.
    bool ok = s->pitch == h.w * 4 &&
              uncompress(static_cast<Bytef*>(s->pixels), &size,
                         reinterpret_cast<const Bytef*>(data.data() + pixelsAt), uLong(h.packed)) == Z_OK &&
              size == uLongf(size_t(h.w) * size_t(h.h) * 4) &&
              Crc(h, r, static_cast<const uint8_t*>(s->pixels), size) == h.crc;
    if (!ok) {
        SDL_FreeSurface(s);
        return false;
    }
    out.surface = s;
    out.fullW = h.fullW;
    out.fullH = h.fullH;
    out.x = h.x;
    out.y = h.y;
    out.opaque = h.opaque != 0;
    out.parts = std::move(r.parts);
    out.shades = std::move(r.shades);
    out.solid = std::move(r.solid);
    return true;
}

void Store(uint64_t key, const Raster& r) {
    const SDL_Surface* s = r.surface;
    if (!s || s->pitch != s->w * 4) return;
    size_t n = size_t(s->w) * size_t(s->h) * 4;
    std::vector<Bytef> packed(compressBound(uLong(n)));
    uLongf packedSize = uLongf(packed.size());
    if (compress2(packed.data(), &packedSize, static_cast<const Bytef*>(s->pixels), uLong(n), kLevel) != Z_OK) return;
    Header h{kMagic, kVersion, key, r.fullW, r.fullH, r.x, r.y, s->w, s->h, r.opaque ? 1u : 0u,
             uint32_t(r.parts.size()), uint32_t(r.shades.size()), uint32_t(r.solid.size()), uint32_t(packedSize), 0};
    // Set last, because it covers all the other header fields; Crc counts its own field as 0.
    h.crc = Crc(h, r, static_cast<const uint8_t*>(s->pixels), n);
    // Written under a name of its own, then renamed: a reader never meets half an entry.
    static std::atomic<unsigned> serial{0};
    // Two threads may store the same key at once; the thread id and the counter keep their
    // temporary files apart.
    std::ostringstream tmpName;
    tmpName << EntryPath(key) << ".tmp" << std::this_thread::get_id() << '.' << serial++;
    std::string tmp = tmpName.str();
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return;
        // The order of the pieces must match the offsets worked out in Load.
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        if (!r.parts.empty())
            out.write(reinterpret_cast<const char*>(r.parts.data()), std::streamsize(r.parts.size() * sizeof(SDL_Rect)));
        if (!r.shades.empty())
            out.write(reinterpret_cast<const char*>(r.shades.data()), std::streamsize(r.shades.size() * sizeof(Shade)));
        if (!r.solid.empty())
            out.write(reinterpret_cast<const char*>(r.solid.data()), std::streamsize(r.solid.size() * sizeof(SDL_Rect)));
        out.write(reinterpret_cast<const char*>(packed.data()), std::streamsize(packedSize));
        if (!out) {
            out.close();
            std::error_code ec;
            fs::remove(tmp, ec);
            return;
        }
    }
    std::error_code ec;
    fs::rename(tmp, EntryPath(key), ec);
    if (ec) fs::remove(tmp, ec);
}
}  // namespace

const std::string& RasterCache::Folder() {
    // Runs once, even with several threads calling, so later changes to the environment have no
    // effect. TF_NO_CACHE unset, empty or 0 leaves the cache on; a relative XDG_CACHE_HOME is
    // passed over for HOME.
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
    std::string svg;
    const std::string& file = s.files[size_t(frame) % s.files.size()];
    if (!ReadAll(file, svg)) return RasterFrame(s, frame, scale, trim, error);
    uint64_t key = KeyOf(svg, scale, trim);
    Raster r;
    if (Load(key, trim, r)) return r;
    r = RasterFrame(s, frame, scale, trim, error);
    // A failed frame has no surface and is not stored, so the next call tries again.
    if (r.surface) Store(key, r);
    return r;
}
