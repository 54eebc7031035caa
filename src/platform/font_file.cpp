/*
 * Keeps a font's bytes in memory and opens faces of any size from them. Read has to succeed before
 * Open can give a face.
 */
#include "platform/font_file.h"

#include "core/file_read.h"

bool FontFile::Read(const std::string& path, std::string& error) {
    path_ = path;
    // Cleared first, so after a failed read Open refuses instead of using the former font. Faces
    // opened from the old bytes must be closed before this.
    bytes_.clear();
    FileRead f = ReadRegularFile(path, kMaxBytes);
    if (f.Missing()) {
        error = "missing font file " + path + " (scripts/setup.sh installs the fonts)";
        return false;
    }
    if (!f.Ok()) {
        error = "unreadable font file " + path + " (" + f.error + ")";
        return false;
    }
    bytes_ = std::move(f.text);
    return true;
}

TTF_Font* FontFile::Open(int px, std::string& error) const {
    if (bytes_.empty()) {
        error = "unreadable font file " + path_ + " (empty, or not read)";
        return nullptr;
    }
    // SDL_ttf reads the face from this memory for as long as the face is open.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes_.data(), int(bytes_.size()));
    // The 1 hands rw to SDL_ttf, which frees it even when opening fails.
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, px) : nullptr;
    if (!font) error = "unreadable font file " + path_ + " (" + TTF_GetError() + ")";
    return font;
}

TTF_Font* FontFile::Open(int px) const {
    std::string unused;
    return Open(px, unused);
}
