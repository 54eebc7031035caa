/*
 * Keeps line textures in a fixed table searched from end to end by hash. Find returns the line's
 * slot or empties one for it, and the caller fills in the texture when told it is fresh. Expire
 * and the destructor release through the same Empty, which keeps the count right.
 */
#include "platform/text_cache.h"

// At least one slot is made, since Find must always have one to return.
TextLineCache::TextLineCache(Release release, size_t entries, size_t lineRoom)
    : release_(release), hashes_(entries ? entries : 1, 0), slots_(hashes_.size()) {
    for (Slot& s : slots_) s.line.reserve(lineRoom);
}

TextLineCache::~TextLineCache() {
    for (size_t i = 0; i < slots_.size(); ++i) Empty(i);
}

uint64_t TextLineCache::Hash(int font, int px, std::string_view line) {
    // FNV-1a over the font, the size and the line's bytes.
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](uint8_t b) { h = (h ^ b) * 1099511628211ull; };
    mix(uint8_t(font));
    for (int i = 0; i < 4; ++i) mix(uint8_t(uint32_t(px) >> (8 * i)));
    for (char c : line) mix(uint8_t(c));
    // Setting the lowest bit lets two hashes fall together, so Find also compares the key itself.
    return h | 1;
}

void TextLineCache::Empty(size_t i) {
    Slot& s = slots_[i];
    if (hashes_[i] != 0) --held_;
    if (s.e.tex && release_) release_(s.e.tex);
    s.e = Entry{};
    s.line.clear();  // keeps its room
    hashes_[i] = 0;
}

TextLineCache::Entry& TextLineCache::Find(int font, int px, std::string_view line, uint64_t now, bool& fresh) {
    const uint64_t h = Hash(font, px, line);
    // The table's size stands for "no empty slot seen yet".
    size_t take = hashes_.size();
    for (size_t i = 0; i < hashes_.size(); ++i) {
        if (hashes_[i] == h) {
            Slot& s = slots_[i];
            if (s.font == font && s.px == px && s.line == line) {
                s.lastUsed = now;
                fresh = false;
                return s.e;
            }
        } else if (hashes_[i] == 0 && take == hashes_.size()) {
            take = i;
        }
    }
    if (take == hashes_.size()) {
        // Full: the line drawn longest ago gives way.
        take = 0;
        for (size_t i = 1; i < slots_.size(); ++i)
            if (slots_[i].lastUsed < slots_[take].lastUsed) take = i;
    }
    // Releases the evicted texture and lowers the count before it is raised again: 512, 511, 512.
    Empty(take);
    Slot& s = slots_[take];
    hashes_[take] = h;
    ++held_;
    s.font = font;
    s.px = px;
    s.line.assign(line);
    s.lastUsed = now;
    fresh = true;
    return s.e;
}

void TextLineCache::Expire(uint64_t now, uint64_t frames) {
    // With `frames` 60, a line last drawn in frame 10 stays at 70 and goes at 71.
    for (size_t i = 0; i < slots_.size(); ++i)
        if (hashes_[i] != 0 && now - slots_[i].lastUsed > frames) Empty(i);
}

size_t TextLineCache::Size() const { return held_; }
