/*
 * Translates between virtual key codes and their fixed text names. Name and Code share one word
 * table and otherwise compute letters, digits, function keys and keypad digits from their offsets,
 * so the two must be changed together for a name to lead back to its code. Matching is exact and
 * case-sensitive.
 */
#include "core/key_names.h"

#include "core/vk.h"

namespace keynames {
namespace {
struct Named {
    int code;
    const char* name;
};
// Every key the platform reads besides the letters, the digits, F1…F12 and
// the keypad's digits: by the Windows numbering of the bindings, named after
// the key's place on a US keyboard (as SDL's scancodes are).
constexpr Named kWords[] = {
    {vk::Left, "LEFT"},        {vk::Right, "RIGHT"},         {vk::Up, "UP"},          {vk::Down, "DOWN"},
    {vk::Escape, "ESCAPE"},    {vk::Backspace, "BACKSPACE"}, {vk::Enter, "ENTER"},    {vk::Space, "SPACE"},
    {vk::Tab, "TAB"},          {vk::Shift, "SHIFT"},         {17, "CTRL"},            {18, "ALT"},
    {19, "PAUSE"},             {20, "CAPSLOCK"},             {33, "PAGEUP"},          {34, "PAGEDOWN"},
    {35, "END"},               {36, "HOME"},                 {45, "INSERT"},          {46, "DELETE"},
    {106, "KP_MULTIPLY"},      {107, "KP_PLUS"},             {109, "KP_MINUS"},       {110, "KP_PERIOD"},
    {111, "KP_DIVIDE"},        {186, "SEMICOLON"},           {187, "EQUALS"},         {188, "COMMA"},
    {189, "MINUS"},            {190, "PERIOD"},              {191, "SLASH"},          {192, "GRAVE"},
    {219, "LEFTBRACKET"},      {220, "BACKSLASH"},           {221, "RIGHTBRACKET"},   {222, "APOSTROPHE"},
    {226, "NONUSBACKSLASH"},
};
constexpr int kFunctionKeys = 12;
constexpr int kKeypad0 = 96;  // the keypad's 0…9 are 96…105

// A whole number from 1 to 2 digits, without leading zeros; -1 otherwise.
int Small(std::string_view s) {
    // The leading zero is refused so that "F01" is not a second spelling of "F1"; a lone "0"
    // passes, as KP_0 needs it.
    if (s.empty() || s.size() > 2 || s[0] < '0' || s[0] > '9' || (s.size() == 2 && s[0] == '0')) return -1;
    if (s.size() == 2 && (s[1] < '0' || s[1] > '9')) return -1;
    return s.size() == 1 ? s[0] - '0' : (s[0] - '0') * 10 + (s[1] - '0');
}
}  // namespace

std::string Name(int code) {
    if (code >= vk::KeyA && code < vk::KeyA + 26) return std::string(1, char('A' + code - vk::KeyA));
    if (code >= vk::Key0 && code < vk::Key0 + 10) return std::string(1, char('0' + code - vk::Key0));
    if (code >= vk::F1 && code < vk::F1 + kFunctionKeys) return "F" + std::to_string(code - vk::F1 + 1);
    if (code >= kKeypad0 && code < kKeypad0 + 10) return "KP_" + std::to_string(code - kKeypad0);
    // An entry needs a code outside the runs above, or its word would never be returned.
    for (const Named& n : kWords)
        if (n.code == code) return n.name;
    return {};
}

int Code(std::string_view name) {
    // A lone "F" is the letter and returns here; the function keys below need at least two
    // characters.
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return vk::KeyA + (name[0] - 'A');
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return vk::Key0 + (name[0] - '0');
    for (const Named& n : kWords)
        if (name == n.name) return n.code;
    if (name.size() >= 2 && name[0] == 'F') {
        int f = Small(name.substr(1));
        // "F12" gives 12 and passes, while "F0" and "F13" are read as numbers but fall outside the
        // range.
        if (f >= 1 && f <= kFunctionKeys) return vk::F(f);
    }
    // Exactly four characters leave room for one digit: "KP_7" gives 96 + 7 = 103, and "KP_10" is
    // rejected.
    if (name.size() == 4 && name.substr(0, 3) == "KP_") {
        int d = Small(name.substr(3));
        if (d >= 0) return kKeypad0 + d;
    }
    // An empty or lower-case name ends here too.
    return -1;
}
}  // namespace keynames
