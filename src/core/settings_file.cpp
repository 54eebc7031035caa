/*
 * Turns the text of the settings file into a Settings value and back. ParseSettings sends the text
 * through a depth scan, then the JSON reader with its duplicate-key check, then ReadSettings,
 * which hands the nested objects to their own readers. The first fault ends the read with one line
 * in `error`, and the half-filled Settings is dropped. A good read also hands back the whole
 * object as compact JSON; FormatSettings starts from that and writes the known keys over it, which
 * is how unknown keys live through a load and a save.
 */
#include "core/settings_file.h"

#include <nlohmann/json.hpp>

#include <set>
#include <vector>

#include "core/key_names.h"

using nlohmann::json;

namespace {
// Deeper than this is no settings file (and keeps the reader's work small).
constexpr int kMaxDepth = 32;
// Values quoted in a message are cut to this many characters.
constexpr size_t kQuoteChars = 40;

// The order is the index VolumeOf takes: 0 master, 1 music, 2 effects. The reading and the writing
// loop both count to 3, so a new volume needs an entry here, a case in both VolumeOf functions and
// a higher count in both loops.
const char* const kVolumeKeys[] = {"master_volume", "music_volume", "effects_volume"};

int* VolumeOf(Volumes& v, int i) { return i == 0 ? &v.master : i == 1 ? &v.music : &v.effects; }
int VolumeOf(const Volumes& v, int i) { return i == 0 ? v.master : i == 1 ? v.music : v.effects; }

// Makes a JSON value fit for a one-line message. Non-ASCII characters come out escaped, so the cut
// cannot split a character's bytes, and bytes that are not UTF-8 are replaced instead of making
// dump throw. A dump of 50 characters becomes its first 37 and three dots, 40 in all.
std::string Quote(const json& v) {
    std::string s = v.dump(-1, ' ', true, json::error_handler_t::replace);
    if (s.size() > kQuoteChars) s = s.substr(0, kQuoteChars - 3) + "...";
    return s;
}

std::string Position(std::string_view text, size_t byte) {
    int line = 1, column = 1;
    for (size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The nesting depth of brackets outside strings, so that no deep structure is
// ever built.
bool TooDeep(std::string_view text) {
    // Level 32 still passes; the 33rd open bracket ends the scan. Brackets are not matched by kind
    // here: a stray or wrong closing one is left to the JSON reader, which refuses it.
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '{' || c == '[') {
            if (++depth > kMaxDepth) return true;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return false;
}

// Parses JSON, refusing a key that appears twice in one object.
bool ParseJson(std::string_view text, json& out, std::string& error) {
    if (TooDeep(text)) {
        error = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return false;
    }
    // One set of key names for each object open at the moment, the innermost last, so the same key
    // in an object and in one nested inside it is no duplicate.
    std::vector<std::set<std::string>> keys;
    std::string twice;
    auto check = [&](int, json::parse_event_t ev, json& parsed) {
        if (ev == json::parse_event_t::object_start) keys.emplace_back();
        else if (ev == json::parse_event_t::object_end && !keys.empty()) keys.pop_back();
        else if (ev == json::parse_event_t::key && !keys.empty() && twice.empty()) {
            // The key arrives with its escapes resolved, so two spellings of one name count as the
            // same. The first key found twice is remembered and reported after the parse; without
            // this the reader would quietly let one of the values win.
            const std::string& k = parsed.get_ref<const std::string&>();
            if (!keys.back().insert(k).second) twice = k;
        }
        return true;
    };
    try {
        out = json::parse(text.begin(), text.end(), check);
    } catch (const json::parse_error& e) {
        error = "not valid JSON at " + Position(text, e.byte);
        return false;
    } catch (const json::exception&) {
        // A number beyond what a double holds (1e999) is the only other fault the reader names.
        error = "not valid JSON: a number is out of range";
        return false;
    }
    // `out` is already filled here, even when a duplicate makes the read fail, so a caller must go
    // by the result.
    if (!twice.empty()) {
        error = "the key " + Quote(json(twice)) + " appears twice in one object";
        return false;
    }
    return true;
}

// A JSON whole number within [lo, hi], or false (50.0 and 1e2 are refused too).
bool WholeIn(const json& v, long long lo, long long hi, long long& out) {
    // Unsigned is asked first, because is_number_integer is true for it too and a number beyond
    // long long would turn negative when converted. With a range of 0 to 100, 150 is refused
    // before `out` is written, but -5 only at the end, when `out` already holds it.
    if (v.is_number_unsigned()) {
        unsigned long long u = v.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(hi)) return false;
        out = static_cast<long long>(u);
    } else if (v.is_number_integer()) {
        out = v.get<long long>();
    } else {
        return false;
    }
    return out >= lo && out <= hi;
}

// "bindings" is player 1's slot (as it always was), "bindings2" … slot 2's.
std::string SlotKey(const char* base, int slot) { return slot == 1 ? base : base + std::to_string(slot); }

bool ReadBindings(const json& j, int slotNumber, KeySlot& slot, std::string& error) {
    const std::string name = SlotKey("bindings", slotNumber);
    if (!j.is_object()) {
        error = name + ": " + Quote(j) + " is not an object of action and key name";
        return false;
    }
    // Starting from the slot's defaults lets the file name only some of the actions.
    slot = Settings::DefaultBindings(slotNumber);
    for (int i = 0; i < kBoundActions; ++i) {
        const Action a = Action(i);
        auto it = j.find(ActionName(a));
        if (it == j.end()) continue;
        const std::string where = name + "." + ActionName(a) + ": ";
        int code = it->is_string() ? keynames::Code(it->get_ref<const std::string&>()) : -1;
        if (code < 0) {
            error = where + Quote(*it) + " is not a key name (A to Z, 0 to 9, SPACE, LEFT, SHIFT, F1, … as the README lists)";
            return false;
        }
        if (ReservedKey(code)) {
            error = where + Quote(*it) + " cannot be bound (it pauses, cancels or switches full screen)";
            return false;
        }
        BoundKey(slot, a) = code;
    }
    // Checked after all four are set, since a key the file gives to one action can be the default
    // of another that the file leaves out. That is refused as well.
    for (int i = 0; i < kBoundActions; ++i)
        for (int k = i + 1; k < kBoundActions; ++k)
            if (BoundKey(slot, Action(i)) == BoundKey(slot, Action(k))) {
                error = name + ": " + ActionName(Action(i)) + " and " + ActionName(Action(k)) + " both use " +
                        keynames::Name(BoundKey(slot, Action(i)));
                return false;
            }
    return true;
}

// One action's pad buttons: a button's name or a list of them.
bool ReadPadButtons(const json& v, const std::string& where, unsigned& out, std::string& error) {
    const std::string what = " is not a button (a, b, x, y, start, leftshoulder, rightshoulder, leftstick, "
                             "rightstick) or a list of them";
    // A lone string and a list go through the same loop. A number, an object, an empty list, or a
    // list longer than there are buttons (it would have to repeat one) leaves `names` empty and is
    // refused by the set == 0 test below.
    std::vector<const json*> names;
    if (v.is_string()) names.push_back(&v);
    else if (v.is_array() && !v.empty() && v.size() <= size_t(kPadButtons))
        for (const json& e : v) names.push_back(&e);
    unsigned set = 0;
    for (const json* n : names) {
        PadButton b = n->is_string() ? PadButtonFromName(n->get_ref<const std::string&>()) : PadButton::Count;
        // The last test refuses a button given twice: ["a", "a"] fails on its second entry, when
        // the bit is already in `set`.
        if (b == PadButton::Count || !BindablePadButton(b) || (set & PadKeys::Bit(b))) {
            error = where + Quote(v) + what;
            return false;
        }
        set |= PadKeys::Bit(b);
    }
    if (set == 0) {
        error = where + Quote(v) + what;
        return false;
    }
    out = set;
    return true;
}

bool ReadPadKeys(const json& j, int player, PadKeys& keys, std::string& error) {
    const std::string name = SlotKey("pad_buttons", player);
    if (!j.is_object()) {
        error = name + ": " + Quote(j) + " is not an object of flap, ability and pause";
        return false;
    }
    keys = PadKeys{};
    for (Action a : kPadActions) {
        auto it = j.find(PadActionName(a));
        if (it == j.end()) continue;
        if (!ReadPadButtons(*it, name + "." + PadActionName(a) + ": ", *PadButtonsOf(keys, a), error)) return false;
    }
    const PadKeys& read = keys;
    // Runs once the defaults of the actions left out are in place. With a and b for flap, and b
    // and x for ability, `both` is b's bit alone, so the message names just that button.
    for (int i = 0; i < PadKeys::kActions; ++i)
        for (int k = i + 1; k < PadKeys::kActions; ++k)
            if (const unsigned both = PadButtonsOf(read, kPadActions[i]) & PadButtonsOf(read, kPadActions[k])) {
                error = name + ": " + PadActionName(kPadActions[i]) + " and " + PadActionName(kPadActions[k]) +
                        " both use " + PadButtonsText(both, " and ");
                return false;
            }
    return true;
}

// Two slots the file names may not share a key: two knights would fly by it.
bool SlotsApart(const Settings& s, const bool named[kKeySlots], std::string& error) {
    // Each pair of slots is looked at once and the fault is put on the later one: if slots 1 and 3
    // share a key, the message begins with bindings3 and points back to bindings. A slot the file
    // leaves out keeps its defaults and is not compared.
    for (int a = 0; a < kKeySlots; ++a)
        for (int i = 0; i < kBoundActions; ++i) {
            const int code = BoundKey(s.bindings[size_t(a)], Action(i));
            for (int b = a + 1; b < kKeySlots; ++b) {
                if (!named[a] || !named[b]) continue;
                for (int k = 0; k < kBoundActions; ++k)
                    if (BoundKey(s.bindings[size_t(b)], Action(k)) == code) {
                        error = SlotKey("bindings", b + 1) + "." + ActionName(Action(k)) + ": " + keynames::Name(code) +
                                " is " + SlotKey("bindings", a + 1) + "." + ActionName(Action(i)) + " already";
                        return false;
                    }
            }
        }
    return true;
}

// The window's place: five whole numbers, each in the range a desktop can have.
struct PlaceField {
    const char* key;
    int WindowPlace::*field;
    long long lo, hi;
};
// Reading and writing both walk this table, so a member of WindowPlace is kept in the file once it
// has a row here. The corner may be negative, for a display left of or above the main one.
const PlaceField kPlaceFields[] = {
    {"x", &WindowPlace::x, -kMaxDesktopSide, kMaxDesktopSide},
    {"y", &WindowPlace::y, -kMaxDesktopSide, kMaxDesktopSide},
    {"width", &WindowPlace::w, 1, kMaxDesktopSide},
    {"height", &WindowPlace::h, 1, kMaxDesktopSide},
    {"display", &WindowPlace::display, 0, kMaxDisplays - 1},
};

bool ReadWindowPlace(const json& j, WindowPlace& place, std::string& error) {
    if (!j.is_object()) {
        error = "window: " + Quote(j) + " is not an object of x, y, width, height and display";
        return false;
    }
    // Filled apart from `place`, so a fault halfway leaves the caller's place alone. No field has
    // a default here: a place with one of the five missing is refused.
    WindowPlace p;
    for (const PlaceField& f : kPlaceFields) {
        auto it = j.find(f.key);
        if (it == j.end()) {
            error = std::string("window: ") + f.key + " is missing";
            return false;
        }
        long long v = 0;
        if (!WholeIn(*it, f.lo, f.hi, v)) {
            error = std::string("window.") + f.key + ": " + Quote(*it) + " is not a whole number from " +
                    std::to_string(f.lo) + " to " + std::to_string(f.hi);
            return false;
        }
        p.*f.field = int(v);
    }
    p.known = true;
    place = p;
    return true;
}

bool ReadSettings(const json& j, Settings& s, std::string& error) {
    if (!j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    auto bad = [&](const char* key, const json& v, const std::string& what) {
        error = std::string(key) + ": " + Quote(v) + " " + what;
        return false;
    };
    for (int i = 0; i < 3; ++i) {
        auto it = j.find(kVolumeKeys[i]);
        if (it == j.end()) continue;
        long long v = -1;
        if (!WholeIn(*it, 0, Volumes::kMax, v)) return bad(kVolumeKeys[i], *it, "is not a whole number from 0 to 100");
        *VolumeOf(s.volume, i) = int(v);
    }
    if (auto it = j.find("screen_shake"); it != j.end()) {
        if (!it->is_string() || !ShakeFromName(it->get_ref<const std::string&>(), s.screenShake))
            return bad("screen_shake", *it, "is not \"full\", \"reduced\" or \"off\"");
    }
    if (auto it = j.find("touch_keys"); it != j.end()) {
        if (!it->is_string() || !TouchKeysFromName(it->get_ref<const std::string&>(), s.touchKeys))
            return bad("touch_keys", *it, "is not \"auto\", \"on\" or \"off\"");
    }
    if (auto it = j.find("sound"); it != j.end()) {
        if (!it->is_string() || !SoundOutputFromName(it->get_ref<const std::string&>(), s.stereo))
            return bad("sound", *it, "is not \"stereo\" or \"mono\"");
    }
    const std::pair<const char*, bool*> flags[] = {
        {"reduced_flashing", &s.reducedFlashing}, {"fullscreen", &s.fullscreen}, {"vsync", &s.vsync}, {"timer", &s.timer}};
    for (auto [key, dst] : flags) {
        auto it = j.find(key);
        if (it == j.end()) continue;
        if (!it->is_boolean()) return bad(key, *it, "is not true or false");
        *dst = it->get<bool>();
    }
    // Marks the slots the file itself gives, for SlotsApart, which can only run once the loop has
    // read all of them.
    bool named[kKeySlots] = {};
    for (int n = 1; n <= kKeySlots; ++n) {
        if (auto it = j.find(SlotKey("bindings", n)); it != j.end()) {
            if (!ReadBindings(*it, n, s.bindings[size_t(n - 1)], error)) return false;
            named[n - 1] = true;
        }
        if (auto it = j.find(SlotKey("pad_buttons", n)); it != j.end())
            if (!ReadPadKeys(*it, n, s.padButtons[size_t(n - 1)], error)) return false;
    }
    if (!SlotsApart(s, named, error)) return false;
    if (auto it = j.find("window"); it != j.end())
        if (!ReadWindowPlace(*it, s.window, error)) return false;
    if (auto it = j.find("bot_partners"); it != j.end()) {
        // A whole number of 2^63 or more turns negative as a long long and is caught by the test
        // below 0. The limit in the message is written by hand and has to follow kMaxBotPartners.
        if (!it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > Settings::kMaxBotPartners)
            return bad("bot_partners", *it, "is not a whole number from 0 to 3");
        s.botPartners = int(it->get<long long>());
    }
    if (auto it = j.find("joust_each_other"); it != j.end()) {
        if (!it->is_boolean()) return bad("joust_each_other", *it, "is not true or false");
        s.joustEachOther = it->get<bool>();
    }
    if (auto it = j.find("online_pause_stops_everyone"); it != j.end()) {
        if (!it->is_boolean()) return bad("online_pause_stops_everyone", *it, "is not true or false");
        s.onlinePauseStopsEveryone = it->get<bool>();
    }
    if (auto it = j.find("partner_characters"); it != j.end()) {
        constexpr const char* kWhat = "is not a list of three roster numbers from -1 to 15";
        // The shape is tested first: indexing a const JSON array past its end is undefined, and an
        // object with three members would pass the size test alone.
        if (!it->is_array() || it->size() != s.partnerCharacters.size()) return bad("partner_characters", *it, kWhat);
        for (size_t i = 0; i < s.partnerCharacters.size(); ++i) {
            const json& v = (*it)[i];
            if (!v.is_number_integer() || v.get<long long>() < -1 || v.get<long long>() >= Globals::kRosterSize)
                return bad("partner_characters", *it, kWhat);
            s.partnerCharacters[i] = int(v.get<long long>());
        }
    }
    return true;
}
}  // namespace

SettingsRead ParseSettings(std::string_view text) {
    SettingsRead r;
    json j;
    Settings s;
    if (!ParseJson(text, j, r.error) || !ReadSettings(j, s, r.error)) return r;
    r.ok = true;
    r.settings = s;
    r.kept = j.dump();
    return r;
}

// A setting that is left out at its default must still be written when the kept object has it:
// with "timer": true kept and the timer now off, skipping it would write the old true again. The
// keys and buttons in `s` are not checked here, so they have to be free of clashes already, or the
// next ParseSettings refuses the file.
std::string FormatSettings(const Settings& s, const std::string& kept) {
    json j = json::object();
    if (!kept.empty()) {
        // With exceptions off, text that does not parse gives a discarded value, which is no
        // object, and the file is built from `s` alone.
        json k = json::parse(kept, nullptr, false);
        if (k.is_object()) j = std::move(k);
    }
    for (int i = 0; i < 3; ++i) j[kVolumeKeys[i]] = VolumeOf(s.volume, i);
    j["screen_shake"] = ShakeName(s.screenShake);
    j["reduced_flashing"] = s.reducedFlashing;
    j["touch_keys"] = TouchKeysName(s.touchKeys);
    j["fullscreen"] = s.fullscreen;
    j["vsync"] = s.vsync;
    j["sound"] = SoundOutputName(s.stereo);
    // The co-op choices only once made: a file of one player stays as it was.
    if (s.botPartners != 0 || j.contains("bot_partners")) j["bot_partners"] = s.botPartners;
    // The timer only once turned on, like the co-op choices.
    if (s.timer || j.contains("timer")) j["timer"] = s.timer;
    if (s.joustEachOther || j.contains("joust_each_other")) j["joust_each_other"] = s.joustEachOther;
    if (s.onlinePauseStopsEveryone || j.contains("online_pause_stops_everyone"))
        j["online_pause_stops_everyone"] = s.onlinePauseStopsEveryone;
    if (s.partnerCharacters != Settings{}.partnerCharacters || j.contains("partner_characters"))
        j["partner_characters"] = s.partnerCharacters;
    // Player 1's keys always (as before); the other slots' keys and every
    // player's pad buttons only once changed, so that a file of one player
    // who never changed them stays as it was.
    for (int n = 1; n <= kKeySlots; ++n) {
        const KeySlot& keys = s.bindings[size_t(n - 1)];
        const std::string bk = SlotKey("bindings", n);
        if (n == 1 || keys != Settings::DefaultBindings(n) || j.contains(bk)) {
            // A missing entry is created as null here and made an object on the next line; a kept
            // one stays, with any names in it that are no action.
            json& b = j[bk];
            if (!b.is_object()) b = json::object();
            for (int i = 0; i < kBoundActions; ++i) b[ActionName(Action(i))] = keynames::Name(BoundKey(keys, Action(i)));
        }
        const PadKeys& pad = s.padButtons[size_t(n - 1)];
        const std::string pk = SlotKey("pad_buttons", n);
        if (pad == PadKeys{} && !j.contains(pk)) continue;
        json& p = j[pk];
        if (!p.is_object()) p = json::object();
        for (Action a : kPadActions) {
            json names = json::array();
            for (int i = 0; i < kPadButtons; ++i)
                if (PadButtonsOf(pad, a) & PadKeys::Bit(PadButton(i))) names.push_back(std::string(PadButtonName(PadButton(i))));
            // One button is written as a plain name, several as a list in PadButton order. Each
            // action must have at least one, since ReadPadButtons refuses an empty list.
            p[PadActionName(a)] = names.size() == 1 ? names[0] : names;
        }
    }
    // A place not known yet is left out: its width of 0 would be refused at the next read.
    if (s.window.known) {
        json& w = j["window"];
        if (!w.is_object()) w = json::object();
        for (const PlaceField& f : kPlaceFields) w[f.key] = s.window.*f.field;
    }
    return j.dump(2) + "\n";
}

// The same strict reading for the game's other JSON files.
bool ParseStrictJson(std::string_view text, json& out, std::string& error) { return ParseJson(text, out, error); }
bool StrictWholeIn(const json& v, long long lo, long long hi, long long& out) { return WholeIn(v, lo, hi, out); }
