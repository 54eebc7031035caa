// The floors of src/: every file includes only its own folder and the floors
// below it, and only platform/ includes SDL, OpenAL or ENet headers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// The floors, bottom to top: the one place their order is written. A file
// may include its own folder and the folders of lower floors; folders that
// share a floor (the two kinds of knight) may include each other. "" is the
// top of src/ itself (main.cpp).
const std::vector<std::vector<std::string>> kFloors = {
    {"core"},          // objects, world, runtime, random sources, interfaces, the match state
    {"audio"},         // the sound synthesiser and sound bank
    {"roster"},        // characters, part images, ability and unlock texts, the save file
    {"fx"},            // effects, the knight rig, the shake
    {"arena"},         // solid blocks, collapsing floors, lava
    {"player", "enemy"},
    {"scene"},         // camera and display sizing, arena dressing
    {"match"},         // the controller, tournament, waves, lives, unlocks, victory, debug keys
    {"match/screens"}, // select screen, match display, banners, overlays
    {"ui"},            // the title
    {"app"},           // the rooms and the preparation of a run
    {"debug"},         // harness trace, script and bot
    {"platform"},      // SDL2 and OpenAL Soft
    {""},              // main.cpp
};

int FloorOf(const std::string& folder) {
    for (size_t i = 0; i < kFloors.size(); ++i)
        for (const std::string& f : kFloors[i])
            if (f == folder) return int(i);
    return -1;
}

struct SourceFile {
    std::string path;  // relative to src/, e.g. "match/game.cpp"
    std::string text;
};

std::string FolderOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

// One line per rule broken: "FILE:LINE: what".
std::vector<std::string> Violations(const std::vector<SourceFile>& files) {
    static const std::regex quoted(R"re(^\s*#\s*include\s*"([^"]+)")re");
    static const std::regex media(R"re(^\s*#\s*include\s*[<"](SDL[^>"]*|AL/[^>"]*|enet/[^>"]*)[>"])re");
    std::vector<std::string> out;
    for (const SourceFile& f : files) {
        const std::string folder = FolderOf(f.path);
        const int floor = FloorOf(folder);
        if (floor < 0) {
            out.push_back(f.path + ": folder '" + folder + "' has no floor");
            continue;
        }
        std::istringstream lines(f.text);
        std::string line;
        for (int n = 1; std::getline(lines, line); ++n) {
            const std::string where = f.path + ":" + std::to_string(n) + ": ";
            std::smatch m;
            if (std::regex_search(line, m, media) && folder != "platform")
                out.push_back(where + "includes <" + m[1].str() + "> outside platform/");
            if (!std::regex_search(line, m, quoted)) continue;
            const std::string inc = m[1];
            // A name without a folder is a file beside the includer.
            const std::string target = inc.find('/') == std::string::npos ? folder : FolderOf(inc);
            const int up = FloorOf(target);
            if (up < 0) out.push_back(where + "includes " + inc + " from a folder with no floor");
            else if (up > floor)
                out.push_back(where + "includes " + inc + ", a floor above " + (folder.empty() ? "src" : folder));
        }
    }
    return out;
}

std::vector<SourceFile> ReadSources(const fs::path& root) {
    std::vector<SourceFile> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        const std::string ext = e.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        files.push_back({fs::relative(e.path(), root).generic_string(), ss.str()});
    }
    return files;
}
}  // namespace

TEST(Floors, TheCheckCatchesEachKindOfFault) {
    struct Case {
        const char* path;
        const char* text;
        bool broken;
    };
    const Case cases[] = {
        {"core/world.cpp", "#include \"core/runtime.h\"\n#include <vector>\n", false},
        {"core/world.cpp", "#include \"match/game.h\"\n", true},  // calls up
        {"fx/effects.cpp", "  #  include \"match/screens/banners.h\"\n", true},
        {"match/game.cpp", "#include \"match/screens/screens.h\"\n", true},  // screens sit above the match
        {"match/screens/banners.cpp", "#include \"match/game.h\"\n#include \"scene/camera.h\"\n", false},
        {"player/joust.cpp", "#include \"enemy/enemy.h\"\n", false},  // the knights share a floor
        {"enemy/spawner.cpp", "#include \"player/player.h\"\n", false},
        {"scene/camera.cpp", "#include \"ui/title.h\"\n", true},
        {"audio/synth.cpp", "#include \"synth.h\"\n", false},  // beside it
        {"app/rooms.cpp", "#include \"debug/trace.h\"\n", true},
        {"main.cpp", "#include \"platform/headless.h\"\n", false},
        {"platform/windowed.cpp", "#include <SDL.h>\n#include <AL/al.h>\n", false},
        {"fx/effects.cpp", "#include <SDL_image.h>\n", true},
        {"core/audio.cpp", "#include <AL/alc.h>\n", true},
        {"platform/enet_link.cpp", "#include <enet/enet.h>\n", false},
        {"app/online_session.cpp", "#include <enet/enet.h>\n", true},
        {"gadgets/x.cpp", "#include \"core/object.h\"\n", true},  // a new folder needs a floor
        {"core/x.cpp", "#include \"gadgets/x.h\"\n", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!Violations({{c.path, c.text}}).empty(), c.broken) << c.path << "\n" << c.text;
}

TEST(Floors, NoFileIncludesAFloorAboveItsOwn) {
    std::vector<SourceFile> files = ReadSources(TF_SOURCE_DIR);
    ASSERT_GT(files.size(), 50u) << "the sources were not found at " << TF_SOURCE_DIR;
    std::string report;
    for (const std::string& v : Violations(files)) report += v + "\n";
    EXPECT_TRUE(report.empty()) << report;
}
