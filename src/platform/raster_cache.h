#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/raster.h"

// A disk cache of rasterised frames in the user's cache folder
// ($XDG_CACHE_HOME or ~/.cache, then tiltfeather/frames): rasterising the
// title's SVG art takes far longer than reading its pixels back. An entry
// is named by a hash of the SVG file's text, the frame's scale, whether it
// may be cut to its visible part and the format's version; it holds a
// checksum of its content. An entry that is missing, damaged or of another
// version is ignored and written anew. The temporary files of writes that
// were cut short are removed when the folder is first looked for (only
// those of the writer's form, older than a minute). TF_NO_CACHE=1 turns the
// cache off.
class RasterCache {
public:
    // The cache folder, or empty when there is none (no home folder, turned off).
    static const std::string& Folder();
    // The frame from the cache, or rasterised (and then stored). Any thread.
    static Raster Frame(const SpriteInfo& s, int frame, double scale, bool trim, std::string& error);

    // The name the cache's writer gives the entry of `key` while it writes it.
    static std::string TemporaryName(uint64_t key, unsigned serial);
    // Whether `name` is one TemporaryName gives.
    static bool IsTemporaryName(std::string_view name);
    // Removes from `dir` the writer's temporary files older than kTempKeptSeconds
    // (a kill or a power cut during a write leaves one); silent unless one stays.
    static void RemoveLeftovers(const std::string& dir);
    // A temporary file younger than this may be another copy's write under way.
    static constexpr int kTempKeptSeconds = 60;
};
