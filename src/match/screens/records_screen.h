#pragma once
#include <string>

#include "core/kept_match.h"
#include "match/menu_focus.h"

struct Runtime;

// The records screen, over the title: a card for each character with its
// records (matches played and won, the furthest team, the fastest victory,
// the most knights unhorsed), a locked character a silhouette with "?", and
// the focused card's totals along the foot. The arrows (the d-pad, the
// stick) go from card to card, the pointer takes the card under it, and
// Escape, the pad's B or BACK go back. Along the foot, beside BACK, the
// newest kept matches: WATCH (the match's name) plays one in the window and
// KEEP marks it never to be removed, or takes the mark off.
class RecordsScreen {
public:
    void Open(Runtime& rt);
    bool IsOpen() const { return open_; }
    void Update(Runtime& rt);
    // Over everything, in screen space.
    void Draw(Runtime& rt);
    const MenuFocus& Focus() const { return focus_; }

    static constexpr const char* kBack = "back";

private:
    void Layout(const Runtime& rt);
    MenuFocus focus_;
    bool open_ = false;
};

// A character's card on the records screen, in screen space (index: its
// place in the roster); the BACK tab.
FocusRect RecordCardRect(const Runtime& rt, int index);
FocusRect RecordsBackRect(const Runtime& rt);
// The kept matches the foot shows, the newest first; a slot's WATCH and KEEP.
constexpr int kListedMatches = 4;
FocusRect ListedWatchRect(const Runtime& rt, int slot);
FocusRect ListedKeepRect(const Runtime& rt, int slot);
// The focus ids of a listed match's two controls (its name without the
// ending, the same kept or not).
std::string ListedWatchId(const KeptMatch& m);
std::string ListedKeepId(const KeptMatch& m);
