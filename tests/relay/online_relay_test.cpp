// Real machines, each a headless game of its own flown by the bot, through a
// relay on the loopback that delays every datagram by 80 ± 20 ms and loses
// 5 % of them, for 10,000 frames: every machine's confirmed frames agree in
// the shared sections, the corrections are counted, nothing desyncs; and
// the same with a joining machine killed at its 5,000th frame (the bot takes
// its knight, the others go on). The four cases run side by side, a few
// minutes of wall time in all, so this is one test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "debug/online_trace.h"
#include "free_port.h"
#include "process.h"

namespace fs = std::filesystem;

namespace {
constexpr long kFrames = 10000;
constexpr long kKillAt = 5000;       // the killed machine's confirmed frames when it is killed
constexpr double kRunSeconds = 400;  // each run's limit: 10,000 frames are 167 s at 60 a second
// Frames a machine's trace may lack at the end: the others' last inputs in
// flight when the host stops, and the frames the select screen took.
constexpr long kFramesShort = 900;

// Counts a growing file's lines as it is written.
struct LineCounter {
    std::string path;
    std::ifstream in;
    long lines = 0;
    long Count() {
        if (!in.is_open()) in.open(path, std::ios::binary);
        if (!in.is_open()) return 0;
        in.clear();
        char buf[65536];
        while (in.read(buf, sizeof buf) || in.gcount() > 0)
            lines += std::count(buf, buf + in.gcount(), '\n');
        return lines;
    }
};

struct GameRun {
    std::string name;
    std::string trace, out, err;
    std::unique_ptr<Child> child;
    int code = -2;
};

struct Case {
    std::string name;
    int machines = 2;
    bool kill = false;
    fs::path dir;
    uint16_t hostPort = 0, relayPort = 0;
    std::unique_ptr<Child> relay;
    std::vector<GameRun> runs;  // the host first
    LineCounter victim;
    bool killed = false;
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Game(const Case& c, int i, const GameRun& r) {
    std::vector<std::string> a = {TF_BINARY, "--headless", "--frames", std::to_string(kFrames), "--bot",
                                  "--trace", r.trace, "--data-dir", (c.dir / ("data" + std::to_string(i))).string(),
                                  "--verbose"};
    if (i == 0) {
        // Two machines fly three knights: the host brings a local partner.
        a.insert(a.end(), {"--host", std::to_string(c.hostPort), "--machines", std::to_string(c.machines),
                           "--seed", "11"});
        if (c.machines == 2) a.insert(a.end(), {"--bot-partners", "1"});
    } else {
        // A joining machine's own seed and options do not count.
        a.insert(a.end(), {"--join", "127.0.0.1:" + std::to_string(c.relayPort), "--seed", std::to_string(90 + i),
                           "--set", "easymode=1"});
    }
    return a;
}

void StartCase(Case& c, std::set<uint16_t>& ports) {
    fs::remove_all(c.dir);
    fs::create_directories(c.dir);
    c.hostPort = FreeUdpPortPair(&ports);
    ASSERT_NE(c.hostPort, 0);
    // The relay takes a free port of its own and says which.
    const std::string relayOut = (c.dir / "relay.out").string();
    c.relay = std::make_unique<Child>(
        std::vector<std::string>{TF_NET_RELAY_BINARY, "--listen", "0", "--upstream",
                                 "127.0.0.1:" + std::to_string(c.hostPort), "--delay", "80", "--jitter", "20",
                                 "--loss", "5", "--seed", std::to_string(c.hostPort)},
        std::vector<std::string>{}, relayOut, (c.dir / "relay.err").string());
    ASSERT_TRUE(c.relay->Started());
    ASSERT_TRUE(c.relay->WaitFor([&] { return ReadAll(relayOut).find('\n') != std::string::npos; }, 10));
    const std::string said = ReadAll(relayOut);
    ASSERT_EQ(said.rfind("listening on ", 0), 0u) << said;
    c.relayPort = uint16_t(std::stoi(said.substr(13)));
    for (int i = 0; i < c.machines; ++i) {
        GameRun r;
        r.name = i == 0 ? "host" : "joiner " + std::to_string(i);
        r.trace = (c.dir / ("trace" + std::to_string(i) + ".jsonl")).string();
        r.out = (c.dir / ("out" + std::to_string(i) + ".txt")).string();
        r.err = (c.dir / ("err" + std::to_string(i) + ".txt")).string();
        c.runs.push_back(std::move(r));
    }
    c.victim.path = c.runs.back().trace;
    // The host listens before the others call.
    c.runs[0].child = std::make_unique<Child>(Game(c, 0, c.runs[0]), std::vector<std::string>{"SDL_VIDEODRIVER"},
                                              c.runs[0].out, c.runs[0].err);
    ASSERT_TRUE(c.runs[0].child->Started());
}

void StartJoiners(Case& c) {
    for (int i = 1; i < c.machines; ++i) {
        GameRun& r = c.runs[size_t(i)];
        r.child = std::make_unique<Child>(Game(c, i, r), std::vector<std::string>{"SDL_VIDEODRIVER"}, r.out, r.err);
        ASSERT_TRUE(r.child->Started());
    }
}

struct TraceRead {
    // Each confirmed frame's shared sections, a hash of each (the traces are tens of megabytes).
    std::vector<std::vector<size_t>> shared;
    nlohmann::json lastNet;
    double roundTripSum = 0;
    long roundTrips = 0;
    std::vector<int> peers;  // by confirmed frame: the other machines still answering
};

TraceRead ReadTrace(const std::string& path) {
    TraceRead t;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded()) break;  // a killed run's last line may be cut short
        const nlohmann::json shared = onlinetrace::Shared(j);
        std::vector<size_t> hashes;
        for (const std::string& section : onlinetrace::SharedSections())
            hashes.push_back(shared.contains(section) ? std::hash<std::string>()(shared[section].dump()) : 0);
        t.shared.push_back(std::move(hashes));
        if (j.contains("net")) {
            t.lastNet = j["net"];
            t.roundTripSum += j["net"].value("roundtrip_ms", 0.0);
            ++t.roundTrips;
            t.peers.push_back(j["net"].value("peers", -1));
        }
    }
    return t;
}

// The first line at which two traces' shared sections differ, or -1.
long FirstDifference(const TraceRead& a, const TraceRead& b, std::string& section) {
    const size_t n = std::min(a.shared.size(), b.shared.size());
    for (size_t i = 0; i < n; ++i) {
        if (a.shared[i] == b.shared[i]) continue;
        for (size_t k = 0; k < a.shared[i].size() && section.empty(); ++k)
            if (a.shared[i][k] != b.shared[i][k]) section = onlinetrace::SharedSections()[k];
        return long(i);
    }
    return -1;
}

// The figures a run's --verbose ends with: its frame times.
std::string FrameTimes(const std::string& err) {
    const std::string mark = "online: ";
    std::string out;
    size_t at = 0;
    while ((at = err.find(mark, at)) != std::string::npos) {
        size_t end = err.find('\n', at);
        std::string line = err.substr(at, end - at);
        if (line.find("frame time") != std::string::npos) out = line;
        at = end;
    }
    return out;
}

TEST(OnlineRelay, TwoAndFourMachinesAgreeThroughDelayAndLoss) {
    const fs::path root = fs::temp_directory_path() / ("tf-relay-" + std::to_string(::getpid()));
    std::vector<Case> cases(4);
    cases[0].name = "two machines";
    cases[1].name = "four machines";
    cases[1].machines = 4;
    cases[2].name = "two machines, the joiner killed";
    cases[2].kill = true;
    cases[3].name = "four machines, a joiner killed";
    cases[3].machines = 4;
    cases[3].kill = true;
    std::set<uint16_t> ports;
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < cases.size(); ++i) {
        cases[i].dir = root / std::to_string(i);
        StartCase(cases[i], ports);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (Case& c : cases) StartJoiners(c);

    // Kill each victim once its trace holds its 5,000th frame.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(kRunSeconds);
    for (;;) {
        bool waiting = false;
        for (Case& c : cases) {
            if (!c.kill || c.killed) continue;
            waiting = true;
            if (c.victim.Count() >= kKillAt) {
                c.runs.back().child->Signal(SIGKILL);
                c.killed = true;
            }
        }
        if (!waiting || std::chrono::steady_clock::now() > until) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (Case& c : cases)
        for (GameRun& r : c.runs) {
            const double left = std::chrono::duration<double>(until - std::chrono::steady_clock::now()).count();
            r.code = r.child->Wait(std::max(1.0, left));
        }
    for (Case& c : cases) {
        c.relay->Signal(SIGTERM);
        c.relay->Wait(5);
    }
    const auto ran = std::chrono::steady_clock::now();
    // The traces are tens of megabytes each: read side by side.
    std::vector<std::vector<std::future<TraceRead>>> reads(cases.size());
    for (size_t k = 0; k < cases.size(); ++k)
        for (const GameRun& r : cases[k].runs)
            reads[k].push_back(std::async(std::launch::async, ReadTrace, r.trace));

    for (size_t k = 0; k < cases.size(); ++k) {
        Case& c = cases[k];
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(!c.kill || c.killed) << "the victim never reached frame " << kKillAt;
        std::vector<TraceRead> traces;
        for (size_t i = 0; i < c.runs.size(); ++i) {
            const GameRun& r = c.runs[i];
            const bool victim = c.kill && i + 1 == c.runs.size();
            const std::string err = ReadAll(r.err);
            EXPECT_EQ(r.code, victim ? 128 + SIGKILL : 0) << r.name << ": " << err.substr(0, 2000);
            EXPECT_EQ(err.find("differs"), std::string::npos) << r.name << ": " << err.substr(0, 2000);
            traces.push_back(reads[k][i].get());
            const TraceRead& t = traces.back();
            EXPECT_GE(long(t.shared.size()), victim ? kKillAt : kFrames - kFramesShort) << r.name;
            const double rtt = t.roundTrips ? t.roundTripSum / double(t.roundTrips) : 0;
            std::printf("%s, %s: %zu confirmed frames, round trip %.0f ms on average, %s frames rolled back in %s "
                        "corrections; %s\n",
                        c.name.c_str(), r.name.c_str(), t.shared.size(), rtt,
                        t.lastNet.value("rolled_back", nlohmann::json(0)).dump().c_str(),
                        t.lastNet.value("rollbacks", nlohmann::json(0)).dump().c_str(), FrameTimes(err).c_str());
            if (i > 0 && !victim) {
                // The link's delay is real: the round trip is about twice 80 ms, and corrections happen.
                EXPECT_GT(rtt, 100) << r.name;
                EXPECT_GT(t.lastNet.value("rollbacks", 0L), 0) << r.name;
            }
        }
        for (size_t i = 1; i < traces.size(); ++i) {
            std::string section;
            const long at = FirstDifference(traces[0], traces[i], section);
            EXPECT_EQ(at, -1) << c.runs[i].name << " differs from the host at its confirmed frame " << at
                              << ", first in " << section;
        }
        if (c.kill) {
            // The host saw the killed machine leave soon after (its frames wait for
            // the silent machine until then) and flew its knight on to the end.
            const std::vector<int>& peers = traces[0].peers;
            ASSERT_GT(long(peers.size()), kKillAt + 600);
            const long left = std::find(peers.begin(), peers.end(), c.machines - 2) - peers.begin();
            EXPECT_GE(left, kKillAt - 60);
            EXPECT_LE(left, kKillAt + 180);
            EXPECT_EQ(peers[size_t(kKillAt + 600)], c.machines - 2);
            EXPECT_GE(long(traces[0].shared.size()), kFrames - kFramesShort);
        }
    }
    std::printf("the games ran %.0f s; their traces were read and compared in %.1f s\n",
                std::chrono::duration<double>(ran - start).count(),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - ran).count());
    if (!HasFailure()) fs::remove_all(root);
}

}  // namespace
