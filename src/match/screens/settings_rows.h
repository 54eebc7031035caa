#pragma once
#include <string>

#include "core/action.h"
#include "core/pad.h"

struct Runtime;

// The rows of the settings screen in list order: what each shows and what
// changing it does. The screen (settings_screen.h) lays them out and reads
// the keys, pad and pointer; the rows change the player's settings and put
// them into effect at once.
enum class SettingRow {
    Master, Music, Effects, Shake, Flashing, Touch, Fullscreen, Vsync, Sound, Timer,  // the left column
    // The right column: whose keys it shows, then row by row the key and the pad button.
    PlayerKeys, KeyLeft, KeyRight, KeyFlap, PadFlap, KeyAbility, PadAbility, PadPause, ResetKeys, Back,
    Count
};
constexpr int kSettingRows = int(SettingRow::Count);
constexpr int kLeftColumnRows = 10;

enum class RowKind {
    Volume,  // 0…100 in steps, shown as pips
    Choice,  // one of a few values, stepped either way
    Key,     // one of the shown player's keys: used, it waits for a key
    Pad,     // one of the shown player's pad buttons: used, it waits for a button
    Button,  // used, it acts
};

struct RowInfo {
    const char* id;     // the focus control's name (the trace shows it)
    const char* label;  // the game's text
    RowKind kind;
};
const RowInfo& InfoOf(SettingRow r);

// The volume's step, in percent.
constexpr int kVolumeStep = 10;

// A row's value as the screen shows it ("70", "REDUCED", "ON", "SPACE", "B / X"),
// the key and pad rows' of player `player`'s keyboard slot and pad buttons.
std::string RowValue(const Runtime& rt, SettingRow r, int player = 1);
// The action a Key or Pad row binds.
Action ActionOf(SettingRow r);
// A key as the screen shows it: the name the keyboard's layout gives it, in capitals.
std::string KeyShown(const Runtime& rt, int code);
// A volume row's value, 0…100.
int VolumeValue(const Runtime& rt, SettingRow r);

// Steps a Volume or Choice row by `dir` (-1 or +1): volumes stop at their
// ends, choices go round. False when nothing changed.
bool StepRow(Runtime& rt, SettingRow r, int dir);
// Sets a volume row; false when it already had that value.
bool SetVolume(Runtime& rt, SettingRow r, int value);
// Binds a key to a Key row's action in player `player`'s slot (a clash within
// the slot swaps the two keys); false for a key that cannot be bound or that
// another slot has (two knights would fly by it: the screen says whose it is).
bool BindKey(Runtime& rt, SettingRow r, int code, int player = 1);
// Binds a pad button to a Pad row's action of player `player` (a clash swaps);
// false for a button that cannot be bound.
bool BindPadButton(Runtime& rt, SettingRow r, PadButton b, int player = 1);
// Player `player`'s keys and pad buttons as they were at the start.
void ResetKeys(Runtime& rt, int player = 1);
