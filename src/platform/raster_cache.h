#pragma once
#include <string>

#include "platform/raster.h"

// A disk cache of rasterised frames in the user's cache folder
// ($XDG_CACHE_HOME or ~/.cache, then tiltfeather/frames): rasterising the
// title's SVG art takes far longer than reading its pixels back. An entry
// is named by a hash of the SVG file's text, the frame's scale, whether it
// may be cut to its visible part and the format's version; it holds a
// checksum of its content. An entry that is missing, damaged or of another
// version is ignored and written anew. TF_NO_CACHE=1 turns the cache off.
class RasterCache {
public:
    // The cache folder, or empty when there is none (no home folder, turned off).
    static const std::string& Folder();
    // The frame from the cache, or rasterised (and then stored). Any thread.
    static Raster Frame(const SpriteInfo& s, int frame, double scale, bool trim, std::string& error);
};
