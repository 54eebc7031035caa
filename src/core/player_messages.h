#pragma once
#include <array>
#include <cstdint>
#include <string>

// The game's own messages to the player (a file it cannot read, a sound
// device that is not there) go to stderr, one line each, and to whatever the
// platform listens with (the run's log in the state folder).
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void Tell(const std::string& line) = 0;
};

// The warnings that change what happens to the player's progress. A player
// who started the game from the desktop never sees the terminal, so these
// are shown in the game as well: on the title, and at the next match start.
enum class ProgressNotice : uint8_t {
    AnotherCopy,       // another copy of the game has the folder: this one does not save
    FolderUnwritable,  // the save folder cannot be written
    DamagedKeptAside,  // a damaged save file was kept aside
    HeldInMemory,      // a write failed (or a file cannot be read): progress is held in memory
    Count
};

// The notice's line in the game.
const char* ProgressNoticeText(ProgressNotice n);

// Which notices were raised in this run, and which wait for the next match
// start. Drawing reads them; nothing the game decides does.
struct ProgressNotices {
    static constexpr int kCount = int(ProgressNotice::Count);
    std::array<bool, kCount> raised{}, forNextMatch{}, atMatch{};
    uint64_t matchShownUntil = 0;  // the world's frame until which the match shows `atMatch`
    uint64_t matchHeldAt = 0;      // the last frame their time waited (a frame run again waits no longer)

    // The match has started at `frame`: the notices raised since the last
    // start show now, for `frames` frames.
    void AtMatchStart(uint64_t frame, uint64_t frames) {
        bool any = false;
        for (bool r : forNextMatch) any = any || r;
        if (!any) return;
        atMatch = forNextMatch;
        forNextMatch = {};
        matchShownUntil = frame + frames;
    }
    // A warning that no longer holds (the writes work again) leaves the title.
    void Settle(ProgressNotice n) { raised[size_t(n)] = false; }
    bool Any() const {
        for (bool r : raised)
            if (r) return true;
        return false;
    }
};
