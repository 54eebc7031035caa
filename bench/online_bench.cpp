// What an online frame costs at peak load when a machine's input comes in
// as late as a correction can reach: each frame the other machine's three
// knights' buttons of eight frames back arrive, never as guessed, so every
// frame puts the world back eight frames and runs them again before its own.
#include "sections.h"

#include <array>
#include <string>
#include <vector>

#include "app/online_match.h"
#include "core/input_packet.h"
#include "debug/final_fight.h"
#include "player/player.h"
#include "report.h"
#include "scenes.h"

namespace {
constexpr int kLate = 8;              // frames the other machine's buttons come in late: the whole window
constexpr long kWarmFrames = 600;     // online frames of the fight before timing
constexpr int kReps = 300;            // timed online frames; the median is reported
constexpr double kFrameGoal = 2000;   // microseconds
constexpr double kMicro = 1e6;

// A link to nowhere: the other machine's packets are handed in by the benchmark.
class QuietLink final : public NetLink {
public:
    bool Poll(NetEvent&) override { return false; }
    void Send(int, NetChannel, const uint8_t*, size_t) override {}
    void Flush() override {}
    void Drop(int) override {}
    double RoundTripMs(int) const override { return 0; }
    std::string Address(int) const override { return "nowhere"; }
};

// The other machine's buttons of `frame`: steering that turns every frame, so no guess is ever right.
void Arrive(OnlineMatch& m, uint32_t frame) {
    InputPacket pk;
    pk.sender = 1;
    pk.knights = 3;
    pk.frames = 1;
    pk.firstFrame = frame;
    for (int k = 0; k < 3; ++k) {
        pk.player[size_t(k)] = k + 2;
        pk.buttons[size_t(k)][0] = frame % 2 ? ButtonBit(Action::Left) : ButtonBit(Action::Right);
    }
    std::array<uint8_t, kMaxInputPacketBytes> bytes{};
    const size_t n = EncodeInputPacket(pk, bytes);
    m.OnInputPacket(1, bytes.data(), n);
}
}  // namespace

void OnlineBench() {
    Section("Online frame at peak load: final fight, four knights, three of them another machine's, their input " +
            std::to_string(kLate) + " frames late (processor time)");
    Scene s(1, 1);
    QuietLink link;
    OnlineMatch::Config c;
    c.start.seed = 1;
    c.start.seats = {WireSeat{1, 0, 1, 0}, WireSeat{2, 1, 1, 1}, WireSeat{3, 1, 2, 2}, WireSeat{4, 1, 3, 3}};
    c.localDevices[0] = Device::Bot;
    OnlineMatch m(s.rt, link, c);
    std::vector<double> frames;
    frames.reserve(kReps);
    long rolledBefore = 0;
    for (long f = 0; f < kWarmFrames + kReps; ++f) {
        s.rt.world.With<oPlayer>([](oPlayer& p) { p.egglives = 5; });
        if (f == 1) StageFinalFight(s.rt);
        if (f == kWarmFrames) rolledBefore = m.GetCounts().rolledBack;
        const double us = CpuSeconds([&] {
            const uint32_t now = m.GetCounts().frame;
            if (now >= uint32_t(kLate)) Arrive(m, now - uint32_t(kLate));
            while (!m.BeforeFrame(s.rt)) {}
            RunFrame(s.rt, s.report);
            m.AfterFrame(s.rt, s.report);
        }) * kMicro;
        if (f >= kWarmFrames) frames.push_back(us);
    }
    Figure("frames run again per online frame", double(m.GetCounts().rolledBack - rolledBefore) / kReps, "");
    Figure("online frame with a correction of " + std::to_string(kLate) + " frames", Median(frames), "us",
           Goal::AtMost, kFrameGoal);
}
