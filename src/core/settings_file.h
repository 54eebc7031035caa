#pragma once
#include <string>
#include <string_view>

#include "core/settings.h"

// settings.json: one JSON object with the keys the trace uses,
//   master_volume, music_volume, effects_volume   whole numbers 0…100
//   screen_shake                                  "full", "reduced" or "off"
//   reduced_flashing, fullscreen, vsync           true or false
//   touch_keys                                    "auto", "on" or "off"
//   bindings      {"left": KEY, "right": KEY, "flap": KEY, "ability": KEY}
// KEY is a key name (core/key_names.h). A key left out keeps its default;
// keys the game does not know are kept as they are and written back.
constexpr const char* kSettingsFile = "settings.json";

struct SettingsRead {
    bool ok = false;
    Settings settings;  // the defaults unless ok
    std::string error;  // what is wrong, when not ok (one line)
    std::string kept;   // the object as read (compact JSON), when ok
};

// Reads the file strictly: anything wrong gives the defaults and a reason.
SettingsRead ParseSettings(std::string_view text);

// The file for `s`, keeping the keys of `kept` (a JSON object, or empty) that
// the game does not know.
std::string FormatSettings(const Settings& s, const std::string& kept = {});
