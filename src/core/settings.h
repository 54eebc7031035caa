#pragma once
#include <array>
#include <string>
#include <string_view>

#include "core/actions.h"
#include "core/audio.h"
#include "core/globals.h"
#include "core/pad_keys.h"

// The player's settings, kept in settings.json beside the save file (which
// keeps its own options). None of them changes what the match does, except
// the key bindings and the touch keys, which change what the input means,
// and the co-op choices, which change who plays.

enum class ShakeLevel { Full, Reduced, Off };
enum class TouchKeys { Auto, On, Off };  // Auto: shown once a touch has been seen

// A keyboard slot's keys by action: the knight's four, the first of the
// actions (player 1 also steers and flaps by the arrows while no one plays on
// them, and every player's pad steers by its d-pad and stick).
constexpr int kBoundActions = 4;
// Keyboard slots, and players with pad buttons of their own.
constexpr int kKeySlots = 4;

// Where the window stood when it was last moved or sized in a window (not
// full screen): the inside of its frame in the desktop's coordinates, and
// the display it was on. Restored at the next start, fitted to the desktop
// there is then.
struct WindowPlace {
    bool known = false;  // false until a window has been placed once
    int x = 0, y = 0, w = 0, h = 0;
    int display = 0;
    bool operator==(const WindowPlace&) const = default;
};

struct Settings {
    Volumes volume;
    ShakeLevel screenShake = ShakeLevel::Full;
    bool reducedFlashing = false;
    TouchKeys touchKeys = TouchKeys::Auto;
    bool fullscreen = true;  // the match's switch to full screen applies it
    bool vsync = true;
    bool timer = false;  // the time in the joust shown at the top, with its splits
    bool stereo = true;  // false: every sound in the middle (one ear, one speaker)
    // Each keyboard slot's keys (slot n is player n's), and each player's pad buttons.
    std::array<KeySlot, kKeySlots> bindings = DefaultSlots();
    std::array<PadKeys, kKeySlots> padButtons{};
    WindowPlace window;
    // Co-op: knights flown by the bot beside player 1 (0..kMaxBotPartners),
    // and whether player knights joust each other as they joust the enemies.
    static constexpr int kMaxBotPartners = 3;
    int botPartners = 0;
    bool joustEachOther = false;
    // The roster index each partner (players 2..4) last chose; -1: none yet.
    std::array<int, 3> partnerCharacters{-1, -1, -1};
    // Hosting an online match: a pause pressed on any machine pauses the
    // match on every machine (off: a pause is that machine's own overlay).
    bool onlinePauseStopsEveryone = false;

    static KeySlot DefaultBindings(int slot = 1);
    static std::array<KeySlot, kKeySlots> DefaultSlots();
    bool operator==(const Settings&) const = default;
};

// The view shake's share left by each level: full, reduced, off (none).
constexpr double kShakeReduced = 0.35;
// Inline: every effect asks for it every frame.
inline double ShakeScale(ShakeLevel level) {
    switch (level) {
        case ShakeLevel::Full: return 1;
        case ShakeLevel::Reduced: return kShakeReduced;
        case ShakeLevel::Off: return 0;
    }
    return 1;
}
// The strength left to full-screen flashes and blinks with reduced flashing.
constexpr double kFlashReduced = 0.3;
double FlashScale(const Settings& s);

// The on-screen touch keys are drawn and act: always, never, or once a
// touch has been seen (on a desktop they would only cover the arena).
bool TouchKeysShown(const Settings& s, bool touchSeen);

// The key of one of the knight's four actions in a key slot, to read or to change.
int& BoundKey(KeySlot& slot, Action a);
int BoundKey(const KeySlot& slot, Action a);

// Keys that cannot be bound: they cancel, pause and switch full screen.
bool ReservedKey(int code);

// Binds `code` to `a`; the action that had the key before takes `a`'s old key.
void Rebind(KeySlot& slot, Action a, int code);
// The slot (1..kKeySlots) other than `slot` that has `code` bound, or 0.
int SlotHolding(const std::array<KeySlot, kKeySlots>& slots, int slot, int code);

// The names the settings file and the trace use.
const char* ShakeName(ShakeLevel level);
const char* TouchKeysName(TouchKeys t);
const char* ActionName(Action a);
// "flap", "ability" or "pause": a pad action's name in the settings file.
const char* PadActionName(Action a);
bool ShakeFromName(std::string_view name, ShakeLevel& out);
bool TouchKeysFromName(std::string_view name, TouchKeys& out);
// "stereo" or "mono", as the settings file keeps it.
const char* SoundOutputName(bool stereo);
bool SoundOutputFromName(std::string_view name, bool& stereo);
