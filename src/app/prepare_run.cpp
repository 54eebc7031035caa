/*
 * Builds up a run in layers: the asset tables, the start-up defaults, the settings, the records,
 * the seats, then the `--set` assignments, so that a later layer overrides an earlier one.
 * SetGlobal is the step that turns a name and a text into a global, and an online match puts the
 * host's options through it as well. A step that fails ends PrepareRun with a message, and what
 * the steps before it changed stays changed.
 */
#include "app/prepare_run.h"

#include <regex>
#include <string_view>

#include "app/rooms.h"
#include "audio/sound_bank.h"
#include "core/strict_number.h"
#include "core/file_read.h"
#include "core/runtime.h"
#include "core/settings_store.h"
#include "core/stats_store.h"
#include "core/sprites.h"
#include "core/vk.h"

#ifndef TF_ASSET_DIR
#define TF_ASSET_DIR "assets"
#endif

namespace {
std::string Quoted(std::string_view s) { return "'" + std::string(s) + "'"; }
}  // namespace

bool SetGlobal(Runtime& rt, const std::string& name, const std::string& value, std::string& error) {
    auto fail = [&](const std::string& what) {
        error = "--set " + name + ": " + what;
        return false;
    };
    // The value is checked before the name, so text that is no number is refused with that message
    // even when the name is unknown too.
    double v = 0;
    if (!ParseFinite(value, v)) return fail(Quoted(value) + " is not a finite number");
    // Integers the global holds as an index or count, within its range.
    auto whole = [&](int lo, int hi, int& dst) {
        // Parsed into a local first, so that a refused value leaves the global as it was.
        int n = 0;
        if (!ParseWhole(std::string_view(value), lo, hi, n))
            return fail(Quoted(value) + " is not a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
        dst = n;
        return true;
    };
    Globals& g = rt.g;
    static const std::regex arr(R"((skinunlocked|charbeat)\[([0-9]+)\])");
    static const std::regex bind(R"(player([1-4])_(left|right|up|down))");
    std::smatch m;
    if (std::regex_match(name, m, arr)) {
        // The pattern admits digits of any length; the range check here is what keeps the index
        // inside the roster.
        size_t i = 0;
        if (!ParseWhole(std::string_view(m[2].str()), size_t(0), size_t(Globals::kRosterSize - 1), i))
            return fail("index " + m[2].str() + " is outside 0 to " + std::to_string(Globals::kRosterSize - 1));
        (m[1] == "skinunlocked" ? g.skinunlocked : g.charbeat)[i] = v;
        return true;
    }
    if (std::regex_match(name, m, bind)) {
        // The pattern lets only 1 to 4 through: `player3_left` gives '3' - '1' = 2, the third
        // slot.
        KeySlot& k = g.slots[size_t(m[1].str()[0] - '1')];
        int& code = m[2] == "left" ? k.left : m[2] == "right" ? k.right : m[2] == "up" ? k.up : k.down;
        return whole(0, vk::Count - 1, code);
    }
    if (name == "lastskin1") return whole(0, Globals::kRosterSize - 1, g.lastskin1);
    // A count, not an index, so its top is the roster size itself, one more than `lastskin1` may
    // hold.
    if (name == "charactersbeaten") return whole(0, Globals::kRosterSize, g.charactersbeaten);
    // Flags: any finite number, counted as set above 0.5, as the save file keeps them.
    double* flag = name == "music"              ? &g.music
                   : name == "choosecharacter"  ? &g.choosecharacter
                   : name == "handicap"         ? &g.handicap
                   : name == "easymode"         ? &g.easymode
                   : name == "singleplayerheal" ? &g.singleplayerheal
                   : name == "debug"            ? &g.debug
                   : name == "pause"            ? &g.pause
                                                : nullptr;
    if (!flag) {
        error = "--set: unknown global " + Quoted(name) + " (see --help)";
        return false;
    }
    *flag = v;
    return true;
}

bool LoadImageTable(const RunSettings& o, std::string& error) {
    std::string assets = o.assets.empty() ? TF_ASSET_DIR : o.assets;
    // Once images are loaded a further call returns true at once, whatever folder it names.
    return Sprites().Loaded() || Sprites().Load(assets + "/sprites", error);
}

bool LoadAssetTables(const RunSettings& o, std::string& error) {
    std::string assets = o.assets.empty() ? TF_ASSET_DIR : o.assets;
    if (!LoadImageTable(o, error)) return false;
    return !Sounds().All().empty() || Sounds().Load(assets + "/sounds", error);
}

bool PrepareRun(Runtime& rt, const RunSettings& o, std::string& error) {
    if (!LoadAssetTables(o, error)) return false;
    StartGame(rt.g);
    if (o.settingsFile.empty()) {
        LoadSettings(rt);
    } else {
        FileRead f = ReadRegularFile(o.settingsFile, FileStore::kMaxFileBytes);
        if (!f.Ok()) {
            error = "--settings: cannot read " + o.settingsFile + " (" + (f.Missing() ? "no such file" : f.error) + ")";
            return false;
        }
        std::string why;
        if (!UseSettingsText(rt, f.text, why)) {
            error = "--settings " + o.settingsFile + ": " + why;
            return false;
        }
    }
    LoadRecords(rt);
    // Copied before the `--set` loop below, so that a `player1_left` given there replaces the
    // stored binding.
    rt.g.slots = rt.settings.bindings;
    rt.players.padKeys = rt.settings.padButtons;
    rt.players.Alone();
    // Zero is a choice of its own (no bot partners); only a negative number falls back to the
    // settings.
    rt.players.SetBotPartners(o.botPartners >= 0 ? o.botPartners : rt.settings.botPartners);
    // Seat 0 is player 1, so the first skin goes to seat 1. With a count of 3, two skins are used
    // and further ones are ignored.
    for (size_t i = 0; i < o.partnerSkins.size() && int(i) + 1 < rt.players.count; ++i)
        rt.players.seats[i + 1].skin = o.partnerSkins[i];
    // Applied in the order given: a name set twice keeps its last value, and the first refusal
    // ends the run's preparation.
    for (auto& [k, v] : o.sets)
        if (!SetGlobal(rt, k, v, error)) return false;
    rt.keepWindowed = o.windowed;
    rt.Seed(o.seed);
    RegisterRooms(rt.world);
    return true;
}
