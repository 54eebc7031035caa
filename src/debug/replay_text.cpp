/*
 * Turns the words of a replay line into values and back. Words splits a line, and the other
 * functions come mostly in pairs that undo each other: KeyName and KeyOf, BotActionName and
 * BotActionOf, Encode and Decode. None of them keeps state between calls. The readers report a bad
 * word as nullopt or -1 and leave the error message to the caller.
 */
#include "debug/replay_text.h"

#include <cctype>

#include "core/pad.h"
#include "core/strict_number.h"
#include "core/vk.h"
#include "debug/script.h"

namespace replay_text {

namespace {
struct NamedKey {
    int code;
    const char* name;
};
constexpr NamedKey kNamedKeys[] = {{vk::Left, "LEFT"},   {vk::Right, "RIGHT"},   {vk::Up, "UP"},
                                   {vk::Down, "DOWN"},   {vk::Escape, "ESCAPE"}, {vk::Backspace, "BACKSPACE"},
                                   {vk::Enter, "ENTER"}, {vk::Space, "SPACE"}};
}  // namespace

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (i < line.size()) {
        if (blank(line[i])) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < line.size() && !blank(line[j])) ++j;
        // A view into the caller's text, not a copy: that text must outlive the result.
        out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

std::optional<uint64_t> Whole(std::string_view s, uint64_t hi) {
    uint64_t v = 0;
    if (!ParseWhole<uint64_t>(s, 0, hi, v)) return std::nullopt;
    return v;
}

std::string KeyName(int code) {
    if (code >= vk::KeyA && code < vk::KeyA + 26) return std::string(1, char('A' + (code - vk::KeyA)));
    if (code >= vk::Key0 && code < vk::Key0 + 10) return std::string(1, char('0' + (code - vk::Key0)));
    if (code >= vk::F1 && code < vk::F1 + 12) return "F" + std::to_string(code - vk::F1 + 1);
    for (const NamedKey& k : kNamedKeys)
        if (k.code == code) return k.name;
    std::string s = std::to_string(code);
    // A lone digit would be read back as a digit key, so a nameless code 7 is written "07".
    return s.size() < 2 ? "0" + s : s;
}

int KeyOf(std::string_view word) {
    // A code is at most three digits (below vk::Count); a longer run of
    // digits would not fit the name lookup's number.
    bool digits = !word.empty();
    for (char c : word) digits = digits && std::isdigit(static_cast<unsigned char>(c));
    if (digits && word.size() > 3) return -1;
    return KeyFromName(std::string(word));
}

bool FileNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
}

std::string Encode(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        // The byte is unsigned, so 0x80 and above fails this test and also indexes the hex table
        // correctly. A space (0x20) becomes "%20", and '%' itself "%25", which keeps Decode
        // unambiguous.
        if (c > ' ' && c <= '~' && c != '%' && c != '#') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::optional<std::string> Decode(std::string_view s) {
    // Upper-case hex only, as Encode writes it; "%2f" is refused.
    auto digit = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        // Both digits must exist: "%4" fails with 2 >= 2, while "%41" passes and gives 4 * 16 + 1
        // = 65, 'A'.
        if (i + 2 >= s.size()) return std::nullopt;
        int hi = digit(s[i + 1]), lo = digit(s[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += char(hi * 16 + lo);
        i += 2;
    }
    return out;
}

namespace {
// The position here is the action's number in both directions, so reordering the names changes
// what the numbers mean.
constexpr const char* kBotActions[] = {"left", "right", "flap", "ability"};
}  // namespace

int BotActionOf(std::string_view word) {
    for (int i = 0; i < 4; ++i)
        if (word == kBotActions[i]) return i;
    return -1;
}

const char* BotActionName(int action) { return action >= 0 && action < 4 ? kBotActions[action] : "none"; }

const ButtonEvent kButtonEvents[6] = {
    {"lmb_down", InputEvent::Kind::MouseDown, 0}, {"lmb_up", InputEvent::Kind::MouseUp, 0},
    {"rmb_down", InputEvent::Kind::MouseDown, 1}, {"rmb_up", InputEvent::Kind::MouseUp, 1},
    {"mmb_down", InputEvent::Kind::MouseDown, 2}, {"mmb_up", InputEvent::Kind::MouseUp, 2},
};

}  // namespace replay_text
