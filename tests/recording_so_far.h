#pragma once
// What a running game's recording (--record) says so far. The recorder
// flushes the file at every checkpoint, so a test driving a real window can
// wait on the game's own progress (a frame reached, the menu's focus opened,
// a key taken in) rather than on the clock, which a busy machine stretches.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct RecordingSoFar {
    long lastCheckpoint = -1;       // the frame of the last checkpoint written, -1 before the first
    int checkpoints = 0;
    std::string firstFocus, focus;  // the focus section's hash at the first and at the last checkpoint
    int keys = 0;                   // key presses taken in ("down" or "tap" lines)
    int pointerMoves = 0;
    int clicks = 0;                 // "lmb_down" lines

    // True once the first checkpoint's focus (taken in the maker's logo, long
    // before any menu) has given way to another: a menu has its focus.
    bool MenuUp() const { return lastCheckpoint >= 0 && focus != firstFocus; }

    static RecordingSoFar Read(const std::filesystem::path& path) {
        RecordingSoFar r;
        std::ifstream in(path, std::ios::binary);
        std::string line;
        size_t focusAt = 0;  // the focus section's place among the hashes, 1-based
        while (std::getline(in, line)) {
            // A line still being written has no line end yet; it is read next time.
            if (in.eof()) break;
            std::istringstream words(line);
            std::string first, second;
            words >> first >> second;
            if (first == "sections") {
                std::vector<std::string> names{second};
                for (std::string w; words >> w;) names.push_back(w);
                for (size_t i = 0; i < names.size(); ++i)
                    if (names[i] == "focus") focusAt = i + 1;
            } else if (second == "hash") {
                std::string h;
                for (size_t i = 0; i < focusAt; ++i) words >> h;
                r.lastCheckpoint = std::stol(first);
                ++r.checkpoints;
                if (r.firstFocus.empty()) r.firstFocus = h;
                r.focus = h;
            } else if (second == "down" || second == "tap") {
                ++r.keys;
            } else if (second == "pointer") {
                ++r.pointerMoves;
            } else if (second == "lmb_down") {
                ++r.clicks;
            }
        }
        return r;
    }
};
