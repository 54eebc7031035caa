/*
 * Gives the settings rows their names and values, and carries out changes to them. A change is
 * written to rt.settings, then Changed passes the sound options on and marks the file unsaved. Key
 * and pad bindings exist twice: the remembered ones in rt.settings and the live ones in rt.g.slots
 * and rt.players.padKeys. An edit starts from the live set, alters the remembered one and copies
 * it back through ApplyBindings.
 */
#include "match/screens/settings_rows.h"

#include <algorithm>
#include <cctype>

#include "core/key_names.h"
#include "core/pad_keys.h"
#include "core/runtime.h"
#include "match/screens/input_glyphs.h"
#include "player/player.h"
#include "scene/camera.h"

namespace {
// InfoOf indexes this table by the row's enum value, so the order here must match SettingRow. An
// entry left out would still compile, and shift those after it.
const RowInfo kRows[kSettingRows] = {
    {"master_volume", "MASTER VOLUME", RowKind::Volume},
    {"music_volume", "MUSIC VOLUME", RowKind::Volume},
    {"effects_volume", "EFFECTS VOLUME", RowKind::Volume},
    {"screen_shake", "SCREEN SHAKE", RowKind::Choice},
    {"reduced_flashing", "REDUCED FLASHING", RowKind::Choice},
    {"touch_keys", "TOUCH KEYS", RowKind::Choice},
    {"fullscreen", "FULL SCREEN", RowKind::Choice},
    {"vsync", "VSYNC", RowKind::Choice},
    {"sound", "SOUND", RowKind::Choice},
    {"timer", "TIMER", RowKind::Choice},
    {"player_keys", "PLAYER", RowKind::Choice},
    {"key_left", "LEFT", RowKind::Key},
    {"key_right", "RIGHT", RowKind::Key},
    {"key_flap", "FLAP", RowKind::Key},
    {"pad_flap", "FLAP", RowKind::Pad},
    {"key_ability", "ABILITY", RowKind::Key},
    {"pad_ability", "ABILITY", RowKind::Pad},
    {"pad_pause", "PAUSE", RowKind::Pad},
    {"reset_keys", "RESET TO DEFAULTS", RowKind::Button},
    {"back", "BACK", RowKind::Button},
};

// The sound a change of the effects (or master) volume plays, at its own gain,
// so that the player hears the new level.
constexpr const char* kSampleSound = "snJoust";
constexpr double kSampleGain = 0.8;

// The pointer leads into the settings themselves, so writing through it changes them. Null marks a
// row that is no volume, which SetVolume relies on.
int* VolumeOf(Settings& s, SettingRow r) {
    switch (r) {
        case SettingRow::Master: return &s.volume.master;
        case SettingRow::Music: return &s.volume.music;
        case SettingRow::Effects: return &s.volume.effects;
        default: return nullptr;
    }
}

const char* OnOff(bool on) { return on ? "ON" : "OFF"; }

template <class T>
T Cycle(T v, int count, int dir) {
    // Adding count before the second % is needed because % keeps the sign in C++: from 0 with dir
    // -1 and count 3, -1 becomes 2, the last value. The enum's values must run from 0 to count -
    // 1.
    return T(((int(v) + dir) % count + count) % count);
}

// Any player number is brought into 1..kKeySlots (0 becomes 1), so callers can index with the
// result less one.
int Slot(int player) { return std::clamp(player, 1, kKeySlots); }

// The keys and pad buttons as the game reads them, the knights' included
// (player n flies by slot n).
void ApplyBindings(Runtime& rt) {
    rt.g.slots = rt.settings.bindings;
    rt.players.padKeys = rt.settings.padButtons;
    // The knights are refreshed last, once the new slots are in place.
    rt.world.With<oPlayer>([](oPlayer& p) { GetPlayerInput(p, p.player); });
}

// Nothing is written to disk here; the flag only records that there is something to save. Volumes
// and stereo are sent again whichever row changed.
void Changed(Runtime& rt) {
    rt.settingsFile.unsaved = true;
    rt.audio->SetVolumes(rt.settings.volume);
    rt.audio->SetStereo(rt.settings.stereo);
}
}  // namespace

// The window's own label for the key comes first, and the built-in name stands in when there is no
// window or its label is empty.
std::string KeyShown(const Runtime& rt, int code) {
    std::string label = rt.window ? rt.window->KeyLabel(code) : std::string();
    if (label.empty()) label = keynames::Name(code);
    // The cast matters: toupper is undefined for a negative char, which a byte beyond ASCII can
    // be.
    for (char& c : label) c = char(std::toupper(static_cast<unsigned char>(c)));
    return label;
}

// Left is also the answer for rows that bind nothing, so check the row's kind before acting on the
// result, as BindKey and BindPadButton do.
Action ActionOf(SettingRow r) {
    switch (r) {
        case SettingRow::KeyRight: return Action::Right;
        case SettingRow::KeyFlap:
        case SettingRow::PadFlap: return Action::Flap;
        case SettingRow::KeyAbility:
        case SettingRow::PadAbility: return Action::Ability;
        case SettingRow::PadPause: return Action::Pause;
        default: return Action::Left;
    }
}

const RowInfo& InfoOf(SettingRow r) { return kRows[std::clamp(int(r), 0, kSettingRows - 1)]; }

int VolumeValue(const Runtime& rt, SettingRow r) {
    switch (r) {
        case SettingRow::Master: return rt.settings.volume.master;
        case SettingRow::Music: return rt.settings.volume.music;
        case SettingRow::Effects: return rt.settings.volume.effects;
        default: return 0;
    }
}

std::string RowValue(const Runtime& rt, SettingRow r, int player) {
    const Settings& s = rt.settings;
    switch (r) {
        case SettingRow::Master:
        case SettingRow::Music:
        case SettingRow::Effects: return std::to_string(VolumeValue(rt, r));
        case SettingRow::Shake:
            return s.screenShake == ShakeLevel::Full ? "FULL" : s.screenShake == ShakeLevel::Reduced ? "REDUCED" : "OFF";
        case SettingRow::Flashing: return OnOff(s.reducedFlashing);
        case SettingRow::Touch: return s.touchKeys == TouchKeys::Auto ? "AUTO" : OnOff(s.touchKeys == TouchKeys::On);
        // What the window is now (a --windowed run keeps a window whatever is remembered).
        case SettingRow::Fullscreen: return OnOff(rt.window->Fullscreen());
        case SettingRow::Vsync: return OnOff(s.vsync);
        case SettingRow::Sound: return s.stereo ? "STEREO" : "MONO";
        case SettingRow::Timer: return OnOff(s.timer);
        case SettingRow::KeyLeft:
        case SettingRow::KeyRight:
        case SettingRow::KeyFlap:
        // Bindings are read from the live set, so the row shows the key the game obeys even where
        // the remembered one differs.
        case SettingRow::KeyAbility: return KeyShown(rt, BoundKey(rt.g.slots[size_t(Slot(player) - 1)], ActionOf(r)));
        case SettingRow::PadFlap:
        case SettingRow::PadAbility:
        case SettingRow::PadPause: {
            const PadKeys& keys = rt.players.padKeys[size_t(Slot(player) - 1)];
            return PadButtonsShown(PadButtonsOf(keys, ActionOf(r)));
        }
        case SettingRow::PlayerKeys: return std::to_string(Slot(player));
        default: return "";
    }
}

bool SetVolume(Runtime& rt, SettingRow r, int value) {
    int* v = VolumeOf(rt.settings, r);
    value = std::clamp(value, 0, Volumes::kMax);
    // A step up at kMax is clamped back to the same value and ends here: no sound, nothing to
    // save, and false for the caller.
    if (!v || *v == value) return false;
    *v = value;
    // The audio gets the new level before the sample plays, or the player would hear the old one.
    // The music row plays none, as an effect would not tell its level.
    Changed(rt);
    if (r != SettingRow::Music) rt.audio->Play(kSampleSound, 10, false, kSampleGain);
    return true;
}

// Returns whether anything changed. Two-state rows flip whichever way dir points; key, pad, player
// and button rows are not stepped here and return false.
bool StepRow(Runtime& rt, SettingRow r, int dir) {
    Settings& s = rt.settings;
    switch (r) {
        case SettingRow::Master:
        case SettingRow::Music:
        case SettingRow::Effects: return SetVolume(rt, r, VolumeValue(rt, r) + dir * kVolumeStep);
        case SettingRow::Shake: s.screenShake = Cycle(s.screenShake, 3, dir); break;
        case SettingRow::Flashing: s.reducedFlashing = !s.reducedFlashing; break;
        case SettingRow::Touch: s.touchKeys = Cycle(s.touchKeys, 3, dir); break;
        case SettingRow::Fullscreen: SetFullscreenNow(rt, !rt.window->Fullscreen()); break;
        case SettingRow::Vsync: s.vsync = !s.vsync; break;
        case SettingRow::Sound: s.stereo = !s.stereo; break;
        case SettingRow::Timer: s.timer = !s.timer; break;
        default: return false;
    }
    Changed(rt);
    return true;
}

bool BindKey(Runtime& rt, SettingRow r, int code, int player) {
    const int slot = Slot(player);
    if (InfoOf(r).kind != RowKind::Key || ReservedKey(code) || keynames::Name(code).empty()) return false;
    // A key that another player's slot holds is refused, so one key never comes to steer two
    // knights this way.
    if (SlotHolding(rt.g.slots, slot, code)) return false;
    // From the keys the game reads now, so that a --set of them is what changes.
    rt.settings.bindings = rt.g.slots;
    Rebind(rt.settings.bindings[size_t(slot - 1)], ActionOf(r), code);
    ApplyBindings(rt);
    Changed(rt);
    return true;
}

bool BindPadButton(Runtime& rt, SettingRow r, PadButton b, int player) {
    if (InfoOf(r).kind != RowKind::Pad) return false;
    rt.settings.padButtons = rt.players.padKeys;
    // On a refusal the live buttons stay as they are and nothing is marked unsaved.
    if (!RebindPad(rt.settings.padButtons[size_t(Slot(player) - 1)], ActionOf(r), b)) return false;
    ApplyBindings(rt);
    Changed(rt);
    return true;
}

void ResetKeys(Runtime& rt, int player) {
    const int slot = Slot(player);
    rt.settings.bindings = rt.g.slots;
    rt.settings.padButtons = rt.players.padKeys;
    // A default key another slot has taken since stays with it: this slot keeps its own key there.
    KeySlot& mine = rt.settings.bindings[size_t(slot - 1)];
    const KeySlot defaults = Settings::DefaultBindings(slot);
    for (int i = 0; i < kBoundActions; ++i) {
        const int code = BoundKey(defaults, Action(i));
        // If slot 2 has taken slot 1's default flap key, resetting slot 1 leaves its flap where it
        // is and still restores its other keys that are free.
        if (!SlotHolding(rt.settings.bindings, slot, code)) Rebind(mine, Action(i), code);
    }
    // Pad buttons need no such test against other players, since each player has a set of their
    // own.
    rt.settings.padButtons[size_t(slot - 1)] = PadKeys{};
    ApplyBindings(rt);
    Changed(rt);
}
