#include "roster/save.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

#include "core/runtime.h"

namespace {
std::string Number(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

// Reads the file's numbers line by line. A line that holds no number (a
// damaged or short file) is reported and leaves the value in memory alone.
std::vector<std::pair<bool, double>> ReadValues(const std::string& text, int count) {
    std::vector<std::pair<bool, double>> out;
    std::istringstream in(text);
    std::string line;
    while (int(out.size()) < count) {
        if (!std::getline(in, line)) {
            out.push_back({false, 0});
            continue;
        }
        const char* s = line.c_str();
        char* end = nullptr;
        double v = std::strtod(s, &end);
        bool ok = end != s && std::isfinite(v);
        if (ok) {
            while (*end == ' ' || *end == '\t' || *end == '\r') ++end;
            ok = *end == '\0';
        }
        out.push_back({ok, ok ? v : 0});
    }
    return out;
}
}  // namespace

std::string SaveText(const Runtime& rt) {
    const Globals& g = rt.g;
    std::string s;
    for (double f : g.skinunlocked) s += Number(f) + "\n";
    for (double f : g.charbeat) s += Number(f) + "\n";
    for (double f : {g.music, g.handicap, g.easymode, g.singleplayerheal}) s += Number(f) + "\n";
    return s;
}

void SaveGame(Runtime& rt) {
    rt.Log("saving...");
    if (!rt.files->Write(kSaveFile, SaveText(rt)))
        std::fprintf(stderr, "tiltfeather: cannot write the save file %s; progress is kept in memory only\n",
                     rt.files->Where(kSaveFile).c_str());
}

void LoadGame(Runtime& rt) {
    auto text = rt.files->Read(kSaveFile);
    if (!text) {
        rt.Log("SAVEGAME NOT FOUND");
        SaveGame(rt);
        return;
    }
    rt.Log("savegame found!");
    Globals& g = rt.g;
    auto values = ReadValues(*text, 36);
    int bad = 0;
    auto take = [&](size_t i, double& dst) {
        if (values[i].first) dst = values[i].second;
        else ++bad;
    };
    for (size_t i = 0; i < 16; ++i) take(i, g.skinunlocked[i]);
    for (size_t i = 0; i < 16; ++i) take(16 + i, g.charbeat[i]);
    take(32, g.music);
    take(33, g.handicap);
    take(34, g.easymode);
    take(35, g.singleplayerheal);
    g.charactersbeaten = 0;
    for (double f : g.charbeat) if (Globals::Set(f)) ++g.charactersbeaten;
    if (bad > 0) {
        // Keep the damaged file beside the new one, so nothing is lost for good.
        std::string backup = std::string(kSaveFile) + ".damaged";
        rt.files->Copy(kSaveFile, backup);
        std::fprintf(stderr,
                     "tiltfeather: the save file %s is damaged (%d of 36 values unreadable); "
                     "those values keep their current setting, and a copy of the file was kept as %s\n",
                     rt.files->Where(kSaveFile).c_str(), bad, rt.files->Where(backup).c_str());
    }
}

void DeleteGame(Runtime& rt) {
    Globals& g = rt.g;
    g.lastskin1 = 0;
    for (int i = 0; i < Globals::kRosterSize; ++i) g.skinunlocked[size_t(i)] = i < 2 ? 1 : 0;
    for (auto& b : g.charbeat) b = 0;
    g.charactersbeaten = 0;
    SaveGame(rt);
}
