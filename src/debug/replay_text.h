#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/input.h"

// The words of a replay file, shared by its reader and its writer.
namespace replay_text {

inline constexpr std::string_view kMagic = "tiltfeather-replay";

// The blank-separated words of a line (blanks: space, tab, carriage return).
std::vector<std::string_view> Words(std::string_view line);
// A whole number from 0 to `hi`, digits only.
std::optional<uint64_t> Whole(std::string_view s, uint64_t hi);

// A key as a script names it: a letter, a digit, an arrow and so on, or its
// code with at least two digits (a single digit names a digit key); -1 for
// a word that is no key.
std::string KeyName(int code);
int KeyOf(std::string_view word);

// The bot's four actions by name (left, right, flap, ability): the Action,
// or -1 for a word that is none.
int BotActionOf(std::string_view word);
const char* BotActionName(int action);

// The mouse buttons' events by name.
struct ButtonEvent {
    const char* name;
    InputEvent::Kind kind;
    int button;
};
extern const ButtonEvent kButtonEvents[6];

// Percent-encoding: every byte outside ! .. ~, and % and #, as %XX; and back
// (nothing for a '%' without two hex digits).
std::string Encode(const std::string& text);
std::optional<std::string> Decode(std::string_view s);
bool FileNameChar(char c);

}  // namespace replay_text
