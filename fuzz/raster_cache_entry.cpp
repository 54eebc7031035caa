// The frame cache's entries: any bytes as an entry, and entries made from any
// bytes with a right checksum (the fields, rectangles and bands as they come,
// over a small surface), so that the checks past the checksum are reached. A
// frame that is taken lies inside its surface and its frame.
#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/raster_cache_entry.h"

namespace {
constexpr uint64_t kKey = 0x1234;
constexpr int kMaxSide = 64;  // px: the crafted surfaces stay small

bool Inside(const SDL_Rect& r, int w, int h) {
    return r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && int64_t(r.x) + r.w <= w && int64_t(r.y) + r.h <= h;
}

void Check(const Raster& r) {
    const int w = r.surface->w, h = r.surface->h;
    if (r.x < 0 || r.y < 0 || int64_t(r.x) + w > r.fullW || int64_t(r.y) + h > r.fullH) __builtin_trap();
    for (const SDL_Rect& p : r.parts)
        if (!Inside(p, w, h)) __builtin_trap();
    for (const SDL_Rect& p : r.solid)
        if (!Inside(p, w, h)) __builtin_trap();
    for (const Shade& s : r.shades)
        if (!Inside(s.r, w, h)) __builtin_trap();
    // Every pixel can be read.
    volatile uint32_t sum = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) sum += static_cast<const uint8_t*>(r.surface->pixels)[size_t(y) * size_t(r.surface->pitch) + size_t(x) * 4];
}

void Try(const std::string& bytes, uint64_t key, bool trim) {
    Raster r;
    if (!raster_entry::Decode(bytes, key, trim, r)) {
        if (r.surface) __builtin_trap();
        return;
    }
    Check(r);
    SDL_FreeSurface(r.surface);
}

// Reads values off the front of the input.
struct Bytes {
    const uint8_t* p;
    size_t n;
    template <class T>
    T Take() {
        T v{};
        size_t k = n < sizeof v ? n : sizeof v;
        std::memcpy(&v, p, k);
        p += k;
        n -= k;
        return v;
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // As the bytes are, under the key they name (bytes 8 to 15 of the header).
    const std::string raw(reinterpret_cast<const char*>(data), size);
    uint64_t named = 0;
    if (size >= 16) std::memcpy(&named, data + 8, sizeof named);
    Try(raw, named, false);
    Try(raw, named, true);

    Bytes in{data, size};
    const uint8_t flags = in.Take<uint8_t>();
    const int w = 1 + in.Take<uint8_t>() % kMaxSide, h = 1 + in.Take<uint8_t>() % kMaxSide;
    Raster r;
    r.fullW = in.Take<int32_t>();
    r.fullH = in.Take<int32_t>();
    r.x = in.Take<int32_t>();
    r.y = in.Take<int32_t>();
    r.opaque = flags & 1;
    // Often a frame that fits, so that the rectangles' checks are reached.
    if (flags & 2) {
        r.x = r.x & 15;
        r.y = r.y & 15;
        r.fullW = w + r.x + (r.fullW & 15);
        r.fullH = h + r.y + (r.fullH & 15);
    }
    const int parts = in.Take<uint8_t>() % 8, shades = in.Take<uint8_t>() % 8, solid = in.Take<uint8_t>() % 8;
    for (int i = 0; i < parts; ++i) r.parts.push_back(in.Take<SDL_Rect>());
    for (int i = 0; i < shades; ++i) r.shades.push_back(in.Take<Shade>());
    for (int i = 0; i < solid; ++i) r.solid.push_back(in.Take<SDL_Rect>());
    r.surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!r.surface) return 0;
    auto* px = static_cast<uint8_t*>(r.surface->pixels);
    for (size_t i = 0; i < size_t(r.surface->pitch) * size_t(h) && in.n; ++i) px[i] = in.Take<uint8_t>();
    const std::string entry = raster_entry::Encode(kKey, r);
    SDL_FreeSurface(r.surface);
    if (!entry.empty()) Try(entry, kKey, (flags & 4) != 0);
    return 0;
}
