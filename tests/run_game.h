#pragma once
// Runs the game binary as a player or a script would, for the tests of its
// command line: a fresh folder per test, the exit code and what it said.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace rungame {
namespace fs = std::filesystem;

struct Outcome {
    int code;
    std::string out, err;
};

inline fs::path TempDir(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("tiltfeather_test_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

inline std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The last line of a file (a trace's last frame).
inline std::string LastLine(const fs::path& p) {
    std::istringstream lines(Slurp(p));
    std::string line, last;
    while (std::getline(lines, line)) last = line;
    return last;
}

inline Outcome Game(const std::string& args, const fs::path& dir) {
    const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
    std::string cmd = std::string(TF_BINARY) + " " + args + " >" + out.string() + " 2>" + err.string();
    int rc = std::system(cmd.c_str());
    return {WEXITSTATUS(rc), Slurp(out), Slurp(err)};
}
}  // namespace rungame
