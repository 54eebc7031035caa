#pragma once
#include <string>

#include "match/menu_focus.h"
#include "match/screens/settings_rows.h"

struct Runtime;

// The settings screen, over the title or the pause: a painted panel with the
// sound and sight settings on the left and, on the right, one player's keys
// and pad buttons (a PLAYER row chooses whose: 1 to 4).
// Up and Down (the d-pad, the stick) go through the rows, Left and Right
// change the focused row's value (or go across to the other column), Enter,
// Space or the pad's A use it, and Escape, the pad's B or BACK go back; the
// pointer works every part of it. A key row, used, waits for the next key:
// Escape (or the pad's B) cancels, a key already bound in the slot swaps with
// the old one, and a key of another slot is refused (the hint says whose). A
// pad row waits for a pad button: Escape or the pad's BACK cancels, a clash swaps.
class SettingsScreen {
public:
    void Open(Runtime& rt);
    bool IsOpen() const { return open_; }
    // This frame's keys, pad and pointer (screen space). Going back closes
    // the screen and writes the settings if they changed.
    void Update(Runtime& rt);
    // Over everything, in screen space.
    void Draw(Runtime& rt);

    // The row waiting for a key, or Count.
    SettingRow Waiting() const { return waiting_; }
    const MenuFocus& Focus() const { return focus_; }
    // Whose keyboard slot and pad buttons the right column shows (1..4).
    int Player() const { return player_; }

private:
    void Layout(const Runtime& rt);
    void Use(Runtime& rt, SettingRow r);
    void Click(Runtime& rt, SettingRow r, double px);
    void WaitForKey(Runtime& rt);
    void WaitForPadButton(Runtime& rt);
    void StepPlayer(int dir);
    void Close(Runtime& rt);
    SettingRow Focused() const;

    MenuFocus focus_;
    bool open_ = false;
    SettingRow waiting_ = SettingRow::Count;
    std::string note_;  // a key that was refused, while waiting
    int player_ = 1;
};
