#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/raster.h"

// One entry of the disk cache of rasterised frames, as bytes: a header (the
// key, the frame's size, the surface's place in it, the counts), the parts,
// the bands, the solid cells and the compressed pixels, with a checksum of
// all of it. Written by this game, but read as any file from outside is:
// nothing in it is believed before it is checked against its frame.
namespace raster_entry {

// The format's version (part of an entry's key too).
constexpr uint32_t kVersion = 4;
// An entry larger than this is not read (and not written).
constexpr size_t kMaxBytes = 64u << 20;

// The entry of `r` under `key`; empty when it cannot be made.
std::string Encode(uint64_t key, const Raster& r);
// The frame in `data`, when it is a whole, undamaged entry of `key` whose
// every rectangle lies inside its surface and whose surface lies inside its
// frame. The surface is BGRA32 for a `trim` frame, else RGBA32.
bool Decode(const std::string& data, uint64_t key, bool trim, Raster& out);

}  // namespace raster_entry
