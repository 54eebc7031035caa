#pragma once
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

// Strict number parsing for the command line: the whole text must be the
// number, in range; no sign on an unsigned type, no spaces, no trailing text.

template <class T>
bool ParseWhole(std::string_view s, T lo, T hi, T& out) {
    T v{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

// A finite decimal number ("1", "0.25", "-3e2"); no inf or nan.
inline bool ParseFinite(std::string_view s, double& out) {
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}
