#pragma once
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Numbers read from outside (save file, scripts, manifests): the whole text
// must be the number, and it must fit, or there is no value. Nothing here
// throws, wraps around or turns a huge number into infinity.
namespace strict {

// Blanks (space, tab, carriage return) trimmed from both ends.
std::string_view Trim(std::string_view s);

// A whole number in [lo, hi]: decimal digits with an optional leading '-'.
std::optional<int64_t> Whole(std::string_view s, int64_t lo, int64_t hi);

// A finite decimal real ("1", "-0.5", ".5", "1e3", "+2"); no hexadecimal,
// no "inf" or "nan", nothing beyond the range of a double.
std::optional<double> Real(std::string_view s);

// The shortest text that reads back as exactly `v`. A value the text cannot
// hold is clamped first: infinities to the largest finite double of their
// sign, NaN to 0.
std::string Format(double v);

}  // namespace strict

// The whole text is a number of type T (any integer type: no sign on an
// unsigned one, no blanks, nothing after it) that lies in [lo, hi].
template <class T>
bool ParseWhole(std::string_view s, T lo, T hi, T& out) {
    T v{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

// A finite decimal number, as strict::Real reads it.
inline bool ParseFinite(std::string_view s, double& out) {
    auto v = strict::Real(s);
    if (!v) return false;
    out = *v;
    return true;
}
