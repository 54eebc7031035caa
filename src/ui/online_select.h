#pragma once
#include <array>
#include <string>

#include "core/object.h"
#include "core/players.h"
#include "match/menu_focus.h"

struct Runtime;

// The online match's select screen, a room of its own: every seat of the
// match (its player number, the machine it is played on, the character or
// "?", ready or not), this machine's players each choosing among the
// characters unlocked here (Left / Right, or the arrows beside the card;
// Enter, Space, the pad's A or a click on the card to be ready; further
// players join here by their own devices, ui/online_locals.h), a
// character another knight has taken shown taken; the host's START once
// every seat is ready, and LEAVE. This machine's choices are those of
// rt.online.ask (pick, ready), which the session sends on; the session
// starts the joust. An ended session shows why, and a press
// goes back to the title.
struct oOnlineSelect : Object {
    static constexpr Cls kClass = Cls::oOnlineSelect;
    MenuFocus focus;
    unsigned onePads = 0;  // the pads that are player 1's (those used before this screen)
    void Create() override;
    void Update() override;
    void PausedUpdate() override { Update(); }  // the room knows no pause
    void Draw() override;
    void DrawGui() override;

    static constexpr const char* kStart = "start";
    static constexpr const char* kLeave = "leave";
    static std::string SeatId(int seat) { return "seat " + std::to_string(seat + 1); }
};

// The next character this machine's player may take, from `from` by `step`
// (+1 / -1) through the roster, wrapping: unlocked here and not taken by
// another seat (`seat`, the chooser's own, does not count); -1 when none is.
// From no choice yet (-1), the player's last character comes first.
int NextFreeCharacter(const Runtime& rt, int seat, int from, int step);
// The character is taken: another seat than `seat` is ready with it.
bool CharacterTaken(const Runtime& rt, int seat, int skin);

// Where the parts stand, in screen space: a seat's card, its arrows (-1
// left, +1 right), START, LEAVE.
FocusRect OnlineSeatRect(const Runtime& rt, int seat);
FocusRect OnlineSeatArrow(const Runtime& rt, int seat, int side);
FocusRect OnlineSelectButton(const Runtime& rt, const std::string& id);

void BuildOnlineSelect(Runtime& rt);
