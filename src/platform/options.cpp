#include "platform/options.h"

#include <cstdio>
#include <cstdlib>
#include <set>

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
    std::set<std::string> given;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        given.insert(a);
        const char* v = nullptr;
        if (a == "--headless") o.headless = true;
        else if (a == "--bot") o.bot = true;
        else if (a == "--windowed") o.windowed = true;
        else if (a == "--report-missing-art") o.reportArt = true;
        else if (a == "--verify") o.verify = true;
        else if (a == "--record") { if (!(v = need(i))) return false; o.record = v; }
        else if (a == "--replay") { if (!(v = need(i))) return false; o.replay = v; }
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
    if (o.room != "start" && o.room != "Room1") {
        error = "--room takes start or Room1";
        return false;
    }
    if (!o.replay.empty()) {
        // The replay says how its run started and how long it ran.
        for (const char* k : {"--seed", "--room", "--set", "--display", "--windowed", "--bot", "--script",
                              "--data-dir", "--frames", "--record"})
            if (given.count(k)) {
                error = std::string(k) + " cannot be used with --replay: the replay holds the run's own";
                return false;
            }
    } else if (o.verify) {
        error = "--verify checks a replay: it needs --replay FILE";
        return false;
    }
    return true;
}
