#include "app/prepare_run.h"

#include <cstdlib>
#include <regex>

#include "app/rooms.h"
#include "audio/sound_bank.h"
#include "core/runtime.h"
#include "core/sprites.h"

#ifndef TF_ASSET_DIR
#define TF_ASSET_DIR "assets"
#endif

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

bool LoadImageTable(const RunSettings& o, std::string& error) {
    std::string assets = o.assets.empty() ? TF_ASSET_DIR : o.assets;
    return Sprites().Loaded() || Sprites().Load(assets + "/sprites", error);
}

bool PrepareRun(Runtime& rt, const RunSettings& o, std::string& error) {
    std::string assets = o.assets.empty() ? TF_ASSET_DIR : o.assets;
    if (!LoadImageTable(o, error)) return false;
    if (Sounds().All().empty() && !Sounds().Load(assets + "/sounds", error)) return false;
    StartGame(rt.g);
    for (auto& [k, v] : o.sets)
        if (!SetGlobal(rt, k, v, error)) return false;
    rt.keepWindowed = o.windowed;
    rt.Seed(o.seed);
    RegisterRooms(rt.world);
    return true;
}
