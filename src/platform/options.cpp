#include "platform/options.h"

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "arena/rooms.h"
#include "core/runtime.h"
#include "core/sound_bank.h"
#include "core/sprites.h"

#ifndef TF_ASSET_DIR
#define TF_ASSET_DIR "assets"
#endif

std::string UsageText() {
    return "usage: tiltfeather [--windowed] [--data-dir DIR] [--assets DIR]\n"
           "       tiltfeather --headless --frames N [--seed S] [--room start|Room1] [--set GLOBAL=VALUE]...\n"
           "                   [--script FILE] [--trace FILE] [--screenshot FRAME:FILE.png]... [--data-dir DIR]\n"
           "                   [--bot] [--display WxH]\n";
}

bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
    auto need = [&](int& i) -> const char* {
        if (i + 1 >= argc) {
            error = std::string(argv[i]) + " needs a value";
            return nullptr;
        }
        return argv[++i];
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const char* v = nullptr;
        if (a == "--headless") o.headless = true;
        else if (a == "--bot") o.bot = true;
        else if (a == "--windowed") o.windowed = true;
        else if (a == "--report-missing-art") o.reportArt = true;
        else if (a == "--frames") { if (!(v = need(i))) return false; o.frames = std::atol(v); }
        else if (a == "--seed") { if (!(v = need(i))) return false; o.seed = std::strtoull(v, nullptr, 10); }
        else if (a == "--room") { if (!(v = need(i))) return false; o.room = v; }
        else if (a == "--script") { if (!(v = need(i))) return false; o.script = v; }
        else if (a == "--trace") { if (!(v = need(i))) return false; o.trace = v; }
        else if (a == "--data-dir") { if (!(v = need(i))) return false; o.dataDir = v; }
        else if (a == "--assets") { if (!(v = need(i))) return false; o.assets = v; }
        else if (a == "--display") {
            if (!(v = need(i))) return false;
            if (std::sscanf(v, "%dx%d", &o.displayW, &o.displayH) != 2 || o.displayW <= 0 || o.displayH <= 0) {
                error = "--display takes WIDTHxHEIGHT";
                return false;
            }
        } else if (a == "--set") {
            if (!(v = need(i))) return false;
            std::string s = v;
            auto eq = s.find('=');
            if (eq == std::string::npos) {
                error = "--set takes GLOBAL=VALUE";
                return false;
            }
            o.sets.push_back({s.substr(0, eq), s.substr(eq + 1)});
        } else if (a == "--screenshot") {
            if (!(v = need(i))) return false;
            std::string s = v;
            auto c = s.find(':');
            if (c == std::string::npos || c == 0) {
                error = "--screenshot takes FRAME:FILE.png";
                return false;
            }
            o.screenshots.push_back({std::atol(s.substr(0, c).c_str()), s.substr(c + 1)});
        } else if (a == "--help" || a == "-h") {
            error = "";
            return false;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    if (o.headless && o.frames <= 0) {
        error = "--headless needs --frames N";
        return false;
    }
    if (o.room != "start" && o.room != "Room1") {
        error = "--room takes start or Room1";
        return false;
    }
    return true;
}

bool SetGlobal(Runtime& rt, const std::string& name, const std::string& value, std::string& error) {
    char* end = nullptr;
    double v = std::strtod(value.c_str(), &end);
    if (end == value.c_str()) {
        error = "--set " + name + ": '" + value + "' is not a number";
        return false;
    }
    Globals& g = rt.g;
    static const std::regex arr(R"((skinunlocked|charbeat)\[(\d+)\])");
    static const std::regex bind(R"(player([1-4])_(left|right|up|down))");
    std::smatch m;
    if (std::regex_match(name, m, arr)) {
        int i = std::stoi(m[2]);
        if (i < 0 || i >= Globals::kRosterSize) {
            error = "--set " + name + ": index out of range";
            return false;
        }
        (m[1] == "skinunlocked" ? g.skinunlocked : g.charbeat)[size_t(i)] = v;
        return true;
    }
    if (std::regex_match(name, m, bind)) {
        KeySlot& k = g.slots[size_t(std::stoi(m[1]) - 1)];
        int code = int(v);
        if (m[2] == "left") k.left = code;
        else if (m[2] == "right") k.right = code;
        else if (m[2] == "up") k.up = code;
        else k.down = code;
        return true;
    }
    if (name == "music") g.music = v;
    else if (name == "choosecharacter") g.choosecharacter = v;
    else if (name == "handicap") g.handicap = v;
    else if (name == "easymode") g.easymode = v;
    else if (name == "singleplayerheal") g.singleplayerheal = v;
    else if (name == "lastskin1") g.lastskin1 = int(v);
    else if (name == "debug") g.debug = v;
    else if (name == "pause") g.pause = v;
    else if (name == "charactersbeaten") g.charactersbeaten = int(v);
    else {
        error = "--set: unknown global '" + name + "'";
        return false;
    }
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
