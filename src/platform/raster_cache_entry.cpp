#include "platform/raster_cache_entry.h"

#include <zlib.h>

#include <cstring>
#include <vector>

namespace raster_entry {
namespace {
constexpr uint32_t kMagic = 0x58504654;  // "TFPX"
constexpr int kLevel = 1;           // zlib's fastest: the pixels are read back far more often than written
constexpr int kMaxSide = 1 << 14;   // px: larger sizes in an entry mean a damaged entry
constexpr uint32_t kMaxParts = 1 << 16;
constexpr uLongf kBestPacking = 1100;  // more than zlib's greatest ratio of unpacked to packed bytes

struct Header {
    uint32_t magic, version;
    uint64_t key;
    int32_t fullW, fullH, x, y, w, h;
    uint32_t opaque, parts, shades, solid, packed;  // packed: compressed pixel bytes
    uint32_t crc;                                   // of the rest of the header and everything after it
};

uint32_t Crc(Header h, const Raster& r, const uint8_t* px, size_t n) {
    // A damaged size or place would be believed as surely as damaged pixels.
    h.crc = 0;
    uLong c = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(&h), uInt(sizeof h));
    auto add = [&](const auto& v) {
        if (!v.empty()) c = crc32(c, reinterpret_cast<const Bytef*>(v.data()), uInt(v.size() * sizeof v[0]));
    };
    add(r.parts);
    add(r.shades);
    add(r.solid);
    return uint32_t(crc32(c, px, uInt(n)));
}

// A rectangle of at least one pixel inside a surface of w x h (written so
// that nothing overflows, whatever the numbers).
bool Inside(const SDL_Rect& r, int w, int h) {
    return r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.w <= w && r.h <= h && r.x <= w - r.w && r.y <= h - r.h;
}

template <class T, class Rect>
bool AllInside(const std::vector<T>& v, Rect rect, int w, int h) {
    for (const T& e : v)
        if (!Inside(rect(e), w, h)) return false;
    return true;
}

// The header's sizes and places make sense together: the surface lies
// inside its frame, and no count is out of reason.
bool Sound(const Header& h) {
    auto side = [](int32_t v) { return v > 0 && v <= kMaxSide; };
    return side(h.w) && side(h.h) && side(h.fullW) && side(h.fullH) && h.x >= 0 && h.y >= 0 &&
           h.x <= h.fullW - h.w && h.y <= h.fullH - h.h && h.opaque <= 1 && h.parts <= kMaxParts &&
           h.shades <= kMaxParts && h.solid <= kMaxParts;
}

template <class T>
void Take(std::vector<T>& v, uint32_t n, const std::string& data, size_t& at) {
    v.resize(n);
    if (n) std::memcpy(v.data(), data.data() + at, n * sizeof(T));
    at += n * sizeof(T);
}
}  // namespace

std::string Encode(uint64_t key, const Raster& r) {
    const SDL_Surface* s = r.surface;
    if (!s || s->pitch != s->w * 4) return {};
    size_t n = size_t(s->w) * size_t(s->h) * 4;
    std::vector<Bytef> packed(compressBound(uLong(n)));
    uLongf packedSize = uLongf(packed.size());
    if (compress2(packed.data(), &packedSize, static_cast<const Bytef*>(s->pixels), uLong(n), kLevel) != Z_OK)
        return {};
    Header h{kMagic, kVersion, key, r.fullW, r.fullH, r.x, r.y, s->w, s->h, r.opaque ? 1u : 0u,
             uint32_t(r.parts.size()), uint32_t(r.shades.size()), uint32_t(r.solid.size()), uint32_t(packedSize), 0};
    h.crc = Crc(h, r, static_cast<const uint8_t*>(s->pixels), n);
    std::string out(reinterpret_cast<const char*>(&h), sizeof h);
    auto put = [&](const auto& v) { out.append(reinterpret_cast<const char*>(v.data()), v.size() * sizeof v[0]); };
    put(r.parts);
    put(r.shades);
    put(r.solid);
    out.append(reinterpret_cast<const char*>(packed.data()), packedSize);
    return out.size() <= kMaxBytes ? out : std::string();
}

bool Decode(const std::string& data, uint64_t key, bool trim, Raster& out) {
    if (data.size() < sizeof(Header)) return false;
    Header h;
    std::memcpy(&h, data.data(), sizeof h);
    if (h.magic != kMagic || h.version != kVersion || h.key != key || !Sound(h)) return false;
    const size_t pixelsAt = sizeof h + size_t(h.parts) * sizeof(SDL_Rect) + size_t(h.shades) * sizeof(Shade) +
                            size_t(h.solid) * sizeof(SDL_Rect);
    if (data.size() != pixelsAt + h.packed) return false;
    const uLongf want = uLongf(size_t(h.w) * size_t(h.h) * 4);
    // zlib packs at best about a thousand to one: fewer bytes cannot hold
    // the surface, which is then not made at all.
    if (want / kBestPacking > h.packed) return false;
    Raster r;
    size_t at = sizeof h;
    Take(r.parts, h.parts, data, at);
    Take(r.shades, h.shades, data, at);
    Take(r.solid, h.solid, data, at);
    auto rect = [](const SDL_Rect& e) { return e; };
    auto band = [](const Shade& e) { return e.r; };
    if (!AllInside(r.parts, rect, h.w, h.h) || !AllInside(r.shades, band, h.w, h.h) ||
        !AllInside(r.solid, rect, h.w, h.h))
        return false;
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, h.w, h.h, 32, trim ? SDL_PIXELFORMAT_BGRA32 : SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    uLongf size = want;
    bool ok = s->pitch == h.w * 4 &&
              uncompress(static_cast<Bytef*>(s->pixels), &size,
                         reinterpret_cast<const Bytef*>(data.data() + pixelsAt), uLong(h.packed)) == Z_OK &&
              size == want && Crc(h, r, static_cast<const uint8_t*>(s->pixels), size) == h.crc;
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

}  // namespace raster_entry
