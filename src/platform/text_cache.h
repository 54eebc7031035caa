#pragma once
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The textures of text lines drawn lately, keyed by font, size and the line
// itself. Its room is made when it is built: a fixed number of entries, each
// with room for a line of `lineRoom` bytes, so that finding or taking an
// entry in a frame allocates nothing (a longer line grows its entry's room
// once). When every entry holds a line, the one drawn longest ago gives way.
class TextLineCache {
public:
    struct Entry {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
    };
    using Release = void (*)(SDL_Texture*);
    static constexpr size_t kEntries = 512;
    static constexpr size_t kLineRoom = 128;  // bytes

    explicit TextLineCache(Release release, size_t entries = kEntries, size_t lineRoom = kLineRoom);
    ~TextLineCache();  // releases every texture
    TextLineCache(const TextLineCache&) = delete;
    TextLineCache& operator=(const TextLineCache&) = delete;

    // The line's entry, marked as drawn in frame `now`; an entry taken for it
    // anew comes empty (no texture) and `fresh` is set.
    Entry& Find(int font, int px, std::string_view line, uint64_t now, bool& fresh);
    // Releases the lines not drawn for more than `frames` frames.
    void Expire(uint64_t now, uint64_t frames);
    // Lines held.
    size_t Size() const;
    // Every entry holds a line: the next new one takes the place of another.
    bool Full() const { return held_ == slots_.size(); }

private:
    struct Slot {
        Entry e;
        uint64_t lastUsed = 0;
        int font = -1, px = 0;
        std::string line;
    };
    void Empty(size_t i);
    // Never 0, which marks an entry that holds nothing.
    static uint64_t Hash(int font, int px, std::string_view line);

    Release release_;
    std::vector<uint64_t> hashes_;  // apart from the entries: a lookup reads only these
    std::vector<Slot> slots_;
    size_t held_ = 0;  // entries holding a line
};
