/*
 * Converts between a kept match and its file name. Parsing takes off the ending, splits the rest
 * at its first two dashes and checks the digits of each number before reading it. Needless leading
 * zeros and seconds of 60 or more are refused, so an accepted name is the one KeptMatchName writes
 * for the same fields.
 */
#include "core/kept_match.h"

#include <cstdio>

namespace {
constexpr size_t kNumberDigits = 6;      // at least, written with leading zeros
constexpr size_t kMaxNumberDigits = 12;  // a name with more is not the game's
constexpr size_t kMaxMinuteDigits = 6;
constexpr std::string_view kEnding = ".replay", kKeptEnding = ".kept.replay";
// In the order of KeptMatch::Result, as the index is cast to and from it.
constexpr const char* kResults[] = {"lost", "won", "unfinished"};

bool Digits(std::string_view s, size_t from, size_t count) {
    if (from + count > s.size()) return false;
    for (size_t i = from; i < from + count; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// Checks nothing itself: the caller has to run Digits over the same characters first.
long Number(std::string_view s) {
    long v = 0;
    for (char c : s) v = v * 10 + (c - '0');
    return v;
}
}  // namespace

const char* KeptResultName(KeptMatch::Result r) {
    const int i = int(r);
    return i >= 0 && i < 3 ? kResults[i] : "unfinished";
}

bool KeptResultOf(std::string_view word, KeptMatch::Result& out) {
    for (int i = 0; i < 3; ++i)
        if (word == kResults[i]) {
            out = KeptMatch::Result(i);
            return true;
        }
    return false;
}

bool ParseKeptMatchName(std::string_view name, KeptMatch& out) {
    KeptMatch m;
    std::string_view rest;
    // The longer ending is tried first, because a name ending in ".kept.replay" also ends in
    // ".replay" and would lose its mark.
    if (name.ends_with(kKeptEnding)) {
        m.kept = true;
        rest = name.substr(0, name.size() - kKeptEnding.size());
    } else if (name.ends_with(kEnding)) {
        rest = name.substr(0, name.size() - kEnding.size());
    } else {
        return false;
    }
    // NUMBER-RESULT-MmSS.CCs
    const size_t dash = rest.find('-');
    if (dash == std::string_view::npos || dash < kNumberDigits || dash > kMaxNumberDigits || !Digits(rest, 0, dash))
        return false;
    // "000012" and "1000000" pass, "0000012" does not.
    if (dash > kNumberDigits && rest[0] == '0') return false;  // six digits, or more with no leading zero
    m.number = Number(rest.substr(0, dash));
    const size_t dash2 = rest.find('-', dash + 1);
    if (dash2 == std::string_view::npos || !KeptResultOf(rest.substr(dash + 1, dash2 - dash - 1), m.result))
        return false;
    const std::string_view t = rest.substr(dash2 + 1);
    const size_t mm = t.find('m');
    // minutes (1 to 6 digits), 'm', two digits below 60, '.', two digits, 's'
    if (mm == std::string_view::npos || mm == 0 || mm > kMaxMinuteDigits || !Digits(t, 0, mm) || t.size() != mm + 7)
        return false;
    // The length test above makes these positions valid: in "10m57.45s" `mm` is 2 and the size 9,
    // with '.' at 5 and 's' at 8.
    if (!Digits(t, mm + 1, 2) || t[mm + 3] != '.' || !Digits(t, mm + 4, 2) || t[mm + 6] != 's') return false;
    // A lone "0" is fine for the minutes, "05" is not.
    if (mm > 1 && t[0] == '0') return false;  // one way of writing each time
    const long minutes = Number(t.substr(0, mm)), seconds = Number(t.substr(mm + 1, 2));
    if (seconds >= 60) return false;
    // For "10m57.45s" this is (10 * 60 + 57) * 100 + 45 = 65745.
    m.hundredths = (minutes * 60 + seconds) * 100 + Number(t.substr(mm + 4, 2));
    out = m;
    return true;
}

std::string KeptMatchStem(const KeptMatch& m) {
    const long h = m.hundredths < 0 ? 0 : m.hundredths;
    char text[96];
    // A minute is 6000 hundredths, so 65745 splits back into 10, 57 and 45.
    std::snprintf(text, sizeof text, "%06ld-%s-%ldm%02ld.%02lds", m.number, KeptResultName(m.result), h / 6000,
                  h / 100 % 60, h % 100);
    return text;
}

std::string KeptMatchName(const KeptMatch& m) {
    return KeptMatchStem(m) + std::string(m.kept ? kKeptEnding : kEnding);
}
