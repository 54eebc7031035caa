// Golden traces: two short but rich headless runs (the menus into a joust
// with scripted flight; the bot in a match) must give the very traces
// recorded in tests/fixtures/golden_traces.txt, whichever compiler built the
// game. The fixture holds a hash of every 100 frames, so a difference is
// found to its stretch of frames. When the game's behaviour changes on
// purpose, record it anew:
//   TF_UPDATE_GOLDEN=1 ./build/tf_tests --gtest_filter='GoldenTrace.*'
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
constexpr int kFramesPerHash = 100;

const fs::path kFixtures = fs::path(TF_ASSET_DIR).parent_path() / "tests" / "fixtures";

struct GoldenRun {
    const char* name;
    std::string args;
};

std::vector<GoldenRun> Runs() {
    return {
        {"menus_and_flight", "--headless --frames 1800 --seed 11 --script " +
                                 (kFixtures / "title_to_joust.script").string()},
        {"bot_match", "--headless --frames 3000 --seed 3 --room Room1 --set choosecharacter=0 --set easymode=1 --bot"},
    };
}

uint64_t Fnv1a(const std::string& s, uint64_t h = 0xcbf29ce484222325ULL) {
    for (unsigned char c : s) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return h;
}

std::string Hex(uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// The hash of each stretch of 100 frames of a run's trace.
std::vector<std::string> TraceHashes(const GoldenRun& run, const fs::path& trace) {
    std::string cmd = std::string(TF_BINARY) + " " + run.args + " --trace " + trace.string();
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(trace);
    std::vector<std::string> out;
    std::string line;
    uint64_t h = Fnv1a("");
    int n = 0;
    while (std::getline(in, line)) {
        h = Fnv1a(line + "\n", h);
        if (++n % kFramesPerHash == 0) {
            out.push_back(Hex(h));
            h = Fnv1a("");
        }
    }
    if (n % kFramesPerHash) out.push_back(Hex(h));
    return out;
}

// The fixture: "RUN FIRSTFRAME HASH" lines.
std::map<std::string, std::vector<std::string>> ReadFixture() {
    std::map<std::string, std::vector<std::string>> out;
    std::ifstream in(kFixtures / "golden_traces.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        std::string run, hash;
        long frame = 0;
        if (ls >> run >> frame >> hash) out[run].push_back(hash);
    }
    return out;
}
}  // namespace

TEST(GoldenTrace, RunsGiveTheRecordedTraces) {
    fs::path dir = fs::temp_directory_path() / ("tiltfeather_golden_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::map<std::string, std::vector<std::string>> got;
    for (const GoldenRun& run : Runs()) got[run.name] = TraceHashes(run, dir / (std::string(run.name) + ".jsonl"));
    if (std::getenv("TF_UPDATE_GOLDEN")) {
        std::ofstream out(kFixtures / "golden_traces.txt", std::ios::trunc);
        out << "# Hashes (FNV-1a 64) of each 100 frames of the golden runs' traces\n"
               "# (tests/golden_trace_test.cpp). Written by TF_UPDATE_GOLDEN=1.\n";
        for (const GoldenRun& run : Runs()) {
            std::string args = run.args;
            auto at = args.find(kFixtures.string());
            if (at != std::string::npos) args.replace(at, kFixtures.string().size(), "tests/fixtures");
            out << "# " << run.name << ": tiltfeather " << args << "\n";
            for (size_t i = 0; i < got[run.name].size(); ++i)
                out << run.name << " " << i * kFramesPerHash << " " << got[run.name][i] << "\n";
        }
        GTEST_SKIP() << "recorded " << (kFixtures / "golden_traces.txt").string();
    }
    auto want = ReadFixture();
    for (const GoldenRun& run : Runs()) {
        const auto& g = got[run.name];
        const auto& w = want[run.name];
        ASSERT_EQ(g.size(), w.size()) << run.name << ": number of stretches";
        for (size_t i = 0; i < g.size(); ++i) {
            if (g[i] == w[i]) continue;
            ADD_FAILURE() << run.name << ": the trace differs from the recorded one in frames " << i * kFramesPerHash
                          << " to " << (i + 1) * kFramesPerHash - 1 << " (trace kept in " << dir.string()
                          << "). If the game changed on purpose, record it anew with TF_UPDATE_GOLDEN=1.";
            return;
        }
    }
    fs::remove_all(dir);
}
