/*
 * Converts between numbers and text with from_chars and to_chars, which ignore the locale, so the
 * decimal sign is always a point. Whole and Real give a value only if the entire text was used and
 * the result fits. Neither trims blanks; a caller that allows them calls Trim first.
 */
#include "core/strict_number.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace strict {

std::string_view Trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

std::optional<int64_t> Whole(std::string_view s, int64_t lo, int64_t hi) {
    if (s.empty()) return std::nullopt;
    // from_chars takes a '-' but also accepts nothing else before the digits.
    size_t first = s[0] == '-' ? 1 : 0;
    // A lone "-" has no digits.
    if (first >= s.size()) return std::nullopt;
    for (size_t i = first; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
    int64_t v = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    // A number too big for 64 bits is reported in `ec`, not wrapped around.
    if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
    if (v < lo || v > hi) return std::nullopt;
    return v;
}

std::optional<double> Real(std::string_view s) {
    // from_chars takes no leading '+', so it is removed here. Without the next test "+-2" would
    // then read as -2.
    if (!s.empty() && s[0] == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s[0] == '-') return std::nullopt;
    }
    if (s.empty()) return std::nullopt;
    // Only the characters of a decimal real: this keeps out "inf", "nan" and
    // anything from_chars might read in another format.
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return std::nullopt;
    double v = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    // "1-2" passes the character test, but reading stops after the 1, short of the end, and it is
    // refused.
    if (res.ec != std::errc() || res.ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string Format(double v) {
    if (std::isnan(v)) v = 0;
    if (std::isinf(v)) v = v > 0 ? std::numeric_limits<double>::max() : std::numeric_limits<double>::lowest();
    // The longest shortest form of a double has 24 characters, so 40 are enough.
    char buf[40];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

}  // namespace strict
