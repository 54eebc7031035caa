// The game's binary loads its SDL layer only when a run needs it: a headless
// run without pictures goes without it, and a run that needs it and cannot
// find it says so in one line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "process.h"

namespace fs = std::filesystem;

namespace {
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Result {
    int code;
    std::string err;
};

Result RunBinary(const fs::path& binary, std::vector<std::string> args, const fs::path& dir) {
    args.insert(args.begin(), binary.string());
    Child c(args, {"SDL_VIDEODRIVER=offscreen", "TF_NO_CACHE=1"}, (dir / "out.txt").string(),
            (dir / "err.txt").string());
    return {c.Wait(60), Slurp(dir / "err.txt")};
}
}  // namespace

TEST(SdlModule, ABinaryWithoutItsModuleRunsHeadlessAndNamesTheModuleWhenItIsNeeded) {
    const fs::path dir = fs::temp_directory_path() / ("tiltfeather_module_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The binary alone, away from the module built beside it.
    const fs::path alone = dir / "tiltfeather";
    fs::copy_file(TF_BINARY, alone);
    Result headless = RunBinary(alone, {"--headless", "--frames", "30", "--room", "Room1"}, dir);
    EXPECT_EQ(headless.code, 0) << headless.err;
    EXPECT_EQ(headless.err, "");
    const std::vector<std::vector<std::string>> needing = {
        {"--headless", "--frames", "3", "--screenshot", "2:" + (dir / "shot.png").string()},
        {"--frames", "3"},
    };
    for (const auto& args : needing) {
        Result r = RunBinary(alone, args, dir);
        EXPECT_EQ(r.code, 1) << args[0];
        EXPECT_NE(r.err.find("tiltfeather-sdl.so"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
    EXPECT_FALSE(fs::exists(dir / "shot.png"));
    // Beside the module it was built with, the same screenshot is taken.
    Result shot = RunBinary(TF_BINARY, needing[0], dir);
    EXPECT_EQ(shot.code, 0) << shot.err;
    EXPECT_TRUE(fs::exists(dir / "shot.png"));
    fs::remove_all(dir);
}
