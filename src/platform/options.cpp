#include "platform/options.h"

#include <limits>
#include <regex>
#include <string_view>

#include "arena/rooms.h"
#include "core/runtime.h"
#include "core/sound_bank.h"
#include "core/sprites.h"
#include "platform/parse_number.h"

#ifndef TF_ASSET_DIR
#define TF_ASSET_DIR "assets"
#endif

namespace {
constexpr long kMaxFrames = std::numeric_limits<long>::max();
constexpr int kMaxDisplaySide = 16384;  // px
constexpr int kKeyCodes = 256;          // virtual-key codes are 0..255

std::string Quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

bool ParseDisplay(std::string_view v, int& w, int& h) {
    auto x = v.find('x');
    return x != std::string_view::npos && ParseWhole(v.substr(0, x), 1, kMaxDisplaySide, w) &&
           ParseWhole(v.substr(x + 1), 1, kMaxDisplaySide, h);
}

// Options that only the headless harness reads.
bool HeadlessOnly(const std::string& a) {
    return a == "--script" || a == "--trace" || a == "--screenshot" || a == "--bot" || a == "--display" ||
           a == "--report-missing-art";
}
}  // namespace

bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
    std::string headlessOnly;
    bool framesGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        std::string v;
        // The value of an option; another option in its place is a missing value.
        auto need = [&]() {
            if (i + 1 >= argc || argv[i + 1][0] == '\0' || std::string_view(argv[i + 1]).substr(0, 2) == "--") {
                error = a + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        auto bad = [&](const std::string& what) {
            error = a + ": " + Quoted(v) + " is not " + what;
            return false;
        };
        if (HeadlessOnly(a) && headlessOnly.empty()) headlessOnly = a;
        if (a == "--headless") o.headless = true;
        else if (a == "--bot") o.bot = true;
        else if (a == "--windowed") o.windowed = true;
        else if (a == "--report-missing-art") o.reportArt = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--frames") {
            if (!need()) return false;
            if (!ParseWhole(v, 1L, kMaxFrames, o.frames))
                return bad("a whole number of frames from 1 to " + std::to_string(kMaxFrames));
            framesGiven = true;
        } else if (a == "--seed") {
            if (!need()) return false;
            if (!ParseWhole(v, uint64_t(0), std::numeric_limits<uint64_t>::max(), o.seed))
                return bad("a whole number from 0 to " + std::to_string(std::numeric_limits<uint64_t>::max()));
        } else if (a == "--room") {
            if (!need()) return false;
            if (v != "start" && v != "Room1") return bad("a room: start or Room1");
            o.room = v;
        } else if (a == "--script") {
            if (!need()) return false;
            o.script = v;
        } else if (a == "--trace") {
            if (!need()) return false;
            o.trace = v;
        } else if (a == "--data-dir") {
            if (!need()) return false;
            o.dataDir = v;
        } else if (a == "--assets") {
            if (!need()) return false;
            o.assets = v;
        } else if (a == "--display") {
            if (!need()) return false;
            if (!ParseDisplay(v, o.displayW, o.displayH))
                return bad("WIDTHxHEIGHT with each from 1 to " + std::to_string(kMaxDisplaySide));
        } else if (a == "--set") {
            if (!need()) return false;
            auto eq = v.find('=');
            if (eq == std::string::npos || eq == 0) return bad("GLOBAL=VALUE");
            o.sets.push_back({v.substr(0, eq), v.substr(eq + 1)});
        } else if (a == "--screenshot") {
            if (!need()) return false;
            auto c = v.find(':');
            long frame = 0;
            if (c == std::string::npos || c + 1 == v.size() || !ParseWhole(std::string_view(v).substr(0, c), 0L, kMaxFrames, frame))
                return bad("FRAME:FILE.png with FRAME a whole number from 0");
            o.screenshots.push_back({frame, v.substr(c + 1)});
        } else {
            error = (a.rfind("-", 0) == 0 ? "unknown option " : "unexpected argument ") + Quoted(a) + " (see --help)";
            return false;
        }
    }
    if (o.help || o.version) return true;
    if (o.headless && !framesGiven) {
        error = "--headless needs --frames N";
        return false;
    }
    if (!o.headless && !headlessOnly.empty()) {
        error = headlessOnly + " works only with --headless";
        return false;
    }
    for (auto& [frame, path] : o.screenshots)
        if (frame >= o.frames) {
            error = "--screenshot: frame " + std::to_string(frame) + " is past the last frame, " +
                    std::to_string(o.frames - 1) + " (--frames " + std::to_string(o.frames) + ")";
            return false;
        }
    return true;
}

bool SetGlobal(Runtime& rt, const std::string& name, const std::string& value, std::string& error) {
    auto fail = [&](const std::string& what) {
        error = "--set " + name + ": " + what;
        return false;
    };
    double v = 0;
    if (!ParseFinite(value, v)) return fail(Quoted(value) + " is not a finite number");
    // Integers the global holds as an index or count, within its range.
    auto whole = [&](int lo, int hi, int& dst) {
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
        size_t i = 0;
        if (!ParseWhole(std::string_view(m[2].str()), size_t(0), size_t(Globals::kRosterSize - 1), i))
            return fail("index " + m[2].str() + " is outside 0 to " + std::to_string(Globals::kRosterSize - 1));
        (m[1] == "skinunlocked" ? g.skinunlocked : g.charbeat)[i] = v;
        return true;
    }
    if (std::regex_match(name, m, bind)) {
        KeySlot& k = g.slots[size_t(m[1].str()[0] - '1')];
        int& code = m[2] == "left" ? k.left : m[2] == "right" ? k.right : m[2] == "up" ? k.up : k.down;
        return whole(0, kKeyCodes - 1, code);
    }
    if (name == "lastskin1") return whole(0, Globals::kRosterSize - 1, g.lastskin1);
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

bool PrepareRun(Runtime& rt, const Options& o, std::string& error) {
    std::string assets = o.assets.empty() ? TF_ASSET_DIR : o.assets;
    if (!Sprites().Loaded() && !Sprites().Load(assets + "/sprites", error)) return false;
    if (Sounds().All().empty() && !Sounds().Load(assets + "/sounds", error)) return false;
    StartGame(rt.g);
    for (auto& [k, v] : o.sets)
        if (!SetGlobal(rt, k, v, error)) return false;
    rt.keepWindowed = o.windowed;
    rt.Seed(o.seed);
    RegisterRooms(rt.world);
    return true;
}
