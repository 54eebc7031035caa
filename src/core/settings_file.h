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
//   bindings2, bindings3, bindings4   the same for keyboard slots 2 to 4
//                 (no key in two slots the file names)
//   pad_buttons, pad_buttons2 … 4     {"flap": BUTTON(S), "ability": …, "pause": …}
//                 player 1's (2's …) pad buttons: a button's name or a list
//                 of them (a, b, x, y, start, leftshoulder, rightshoulder,
//                 leftstick, rightstick), no button in two actions
//   window        {"x": X, "y": Y, "width": W, "height": H, "display": D}
//                 whole numbers: the window's last place (core/settings.h)
// KEY is a key name (core/key_names.h). A key left out keeps its default;
// keys the game does not know are kept as they are and written back.
constexpr const char* kSettingsFile = "settings.json";
// The bounds of a remembered window's place: its corner and sides in
// desktop pixels, and the number of displays it may name.
constexpr long long kMaxDesktopSide = 32767, kMaxDisplays = 64;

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
