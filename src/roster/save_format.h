#pragma once
#include <array>
#include <string>

struct Globals;

// The save file's text: 36 lines, one number each: 16 unlock flags, 16
// beaten flags, music, handicap, easy mode, heal eggs in single player.
constexpr int kSaveValues = 36;

// What a save file's text holds: each of the 36 values, or none where its
// line is missing or holds no number.
struct SaveValues {
    std::array<double, kSaveValues> value{};
    std::array<bool, kSaveValues> ok{};
    int bad = kSaveValues;  // lines without a number

    bool Complete() const { return bad == 0; }
};

// Reads the first 36 lines; blanks around a number are allowed, anything
// else on a line makes it unreadable. Lines after the 36th are ignored.
SaveValues ParseSave(const std::string& text);
// The text for the globals. Every value reads back exactly as it is in
// memory (a value the text cannot hold, an infinity or NaN, is clamped).
std::string FormatSave(const Globals& g);
// Puts the readable values into the globals (the others keep theirs) and
// recounts `charactersbeaten`. Returns how many values were taken.
int ApplySave(Globals& g, const SaveValues& v);
// `charactersbeaten` from the beaten flags.
void RecountBeaten(Globals& g);
