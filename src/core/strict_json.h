#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

// The strict JSON reading of the game's files: bounded nesting, no key twice
// in one object, and a one-line reason for anything refused.
bool ParseStrictJson(std::string_view text, nlohmann::json& out, std::string& error);
// A JSON whole number within [lo, hi] (50.0 and 1e2 are refused).
bool StrictWholeIn(const nlohmann::json& v, long long lo, long long hi, long long& out);
