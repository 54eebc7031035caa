#pragma once
#include <SDL_ttf.h>

#include <cstddef>
#include <string>

// A font file read whole into memory through the bounded reader, once: every
// face of every size is then opened from these bytes, so a size first met
// in the middle of a match opens without touching the disk, and an open face
// holds no file. The bytes stay put while the faces opened from them live,
// so a FontFile is neither copied nor moved.
class FontFile {
public:
    // Fonts are a few hundred KB; a file far larger is not one of them.
    static constexpr size_t kMaxBytes = 16u << 20;

    FontFile() = default;
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    // Reads `path`; false with a message that tells a missing file from one
    // that cannot be read (a pipe or a folder in its place, too large).
    bool Read(const std::string& path, std::string& error);
    // A face of `px` pixels from the bytes read; null with a message when
    // none were read or the bytes are no font.
    TTF_Font* Open(int px, std::string& error) const;
    // The same, for a size first met mid-game, where there is no one to tell.
    TTF_Font* Open(int px) const;

private:
    std::string path_, bytes_;
};
