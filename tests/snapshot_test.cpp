// The frame ring: a frame saved and put back is the frame it was, so that
// frames played again after a rollback give the very same trace and state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/snapshot.h"
#include "debug/bot.h"
#include "debug/final_fight.h"
#include "debug/partner_bots.h"
#include "debug/trace.h"
#include "recording_renderer.h"
#include "roster/save.h"
#include "sim.h"

namespace {
// What one frame took in and left: its input events, its trace line and the state's hash.
struct Frame {
    std::vector<InputEvent> events;
    std::string trace;
    uint64_t hash = 0;
};

bool InArena(const Frame& f) { return f.trace.find("\"room\":\"Room1\"") != std::string::npos; }

// The save file is there from the start. It is the disk's, not the frame's:
// frames run again read what the first run wrote, so a first start (no file
// yet, then one written) would read differently the second time.
// The title, with the save file and `partners` bot partners.
void AtTheTitle(Sim& s, int partners) {
    SaveGame(s.rt);
    s.log.clear();
    s.rt.players.SetBotPartners(partners);
    s.Enter("start");
}

// Runs a frame on the given events; its trace line and hash.
Frame RunOn(Sim& s, const std::vector<InputEvent>& events, FrameReport& report) {
    for (const InputEvent& e : events) s.rt.input.Feed(e);
    RunFrame(s.rt, report);
    return {s.rt.input.FrameEvents(), TraceLine(s.rt, report), StateHash(s.rt)};
}

// A match played by the bots from the title (and `partners` bot partners),
// recorded frame by frame; `finalFightAt`: the frame at which the final
// fight is staged (the heaviest scene), 0 for none.
std::vector<Frame> PlayByBots(int partners, long frames, long finalFightAt = 0) {
    Sim s(true, 7);
    AtTheTitle(s, partners);
    Bot bot;
    PartnerBots mates;
    FrameReport report;
    std::vector<Frame> out;
    for (long f = 0; f < frames; ++f) {
        if (f == finalFightAt && finalFightAt > 0) {
            EXPECT_TRUE(s.GameObj() && s.GameObj()->started) << "the joust is on when the final fight comes";
            StageFinalFight(s.rt);
        }
        bot.Step(s.rt);
        mates.Step(s.rt);
        out.push_back(RunOn(s, {}, report));
    }
    // The recording holds the joust, every knight in it.
    EXPECT_TRUE(s.GameObj() && s.GameObj()->started);
    EXPECT_EQ(s.rt.world.Count<oPlayer>(), partners + 1);
    return out;
}

// A run of the menus on the given key events (by frame), recorded frame by frame.
std::vector<Frame> PlayKeys(const std::vector<std::pair<long, InputEvent>>& events, long frames) {
    Sim s(true, 7);
    AtTheTitle(s, 0);
    FrameReport report;
    std::vector<Frame> out;
    for (long f = 0; f < frames; ++f) {
        std::vector<InputEvent> now;
        for (const auto& [at, e] : events)
            if (at == f) now.push_back(e);
        out.push_back(RunOn(s, now, report));
    }
    return out;
}

// Plays the recorded frames again; every `every` frames it saves, runs on
// `ahead` frames (with the recorded events, or with other ones when
// `wander`), goes back to the saved frame and runs the same frames with the
// recorded events: each frame's trace line and hash, first run or again,
// must be the recorded ones.
// `acrossRooms`, when given: the number of rollbacks whose window went from one room to another.
void RollBackAndCompare(int partners, const std::vector<Frame>& rec, long every, bool wander,
                        long finalFightAt = 0, int* acrossRooms = nullptr) {
    Sim s(true, 7);
    AtTheTitle(s, partners);
    SnapshotRing ring;
    FrameReport report;
    int rollbacks = 0, roomChanges = 0;
    for (long f = 0; f < long(rec.size());) {
        if (f == finalFightAt && finalFightAt > 0) StageFinalFight(s.rt);
        ring.Save(s.rt);
        const uint64_t saved = s.rt.world.FrameNumber();
        Frame first = RunOn(s, rec[size_t(f)].events, report);
        ASSERT_EQ(first.trace, rec[size_t(f)].trace) << "frame " << f;
        ASSERT_EQ(first.hash, rec[size_t(f)].hash) << "frame " << f;
        // The frames after it, as they were or on other keys, then back
        // (never across the staging of the final fight, which is no input).
        const long ahead = 1 + (f / every) % 8;
        bool crosses = f < finalFightAt && f + ahead >= finalFightAt;
        // Other keys are pressed only in the arena: on the title they could
        // take PLAY, whose save the next read of the file would find.
        for (long k = 0; k <= ahead && f + k < long(rec.size()); ++k)
            crosses = crosses || (wander && !InArena(rec[size_t(f + k)]));
        if ((f + 1) % every != 0 || f + 9 >= long(rec.size()) || crosses) {
            ++f;
            continue;
        }
        for (long k = 1; k <= ahead; ++k) {
            if (!wander) {
                RunOn(s, rec[size_t(f + k)].events, report);
                continue;
            }
            std::vector<InputEvent> other;
            const int key = (k % 2) ? vk::Left : vk::Right;
            other.push_back({InputEvent::Kind::KeyDown, key});
            other.push_back({InputEvent::Kind::KeyDown, vk::Up});
            if (k == ahead) other.push_back({InputEvent::Kind::KeyUp, vk::Up});
            RunOn(s, other, report);
        }
        ASSERT_TRUE(ring.Restore(s.rt, saved));
        ++rollbacks;
        // (The saved frame is the one before f's.)
        if (f > 0 && InArena(rec[size_t(f - 1)]) != InArena(rec[size_t(f + ahead)])) ++roomChanges;
        s.rt.resimulating = true;
        for (long k = 0; k <= ahead; ++k) {
            Frame again = RunOn(s, rec[size_t(f + k)].events, report);
            ASSERT_EQ(again.trace, rec[size_t(f + k)].trace) << "frame " << f + k << " after a rollback of " << ahead;
            ASSERT_EQ(again.hash, rec[size_t(f + k)].hash) << "frame " << f + k;
        }
        s.rt.resimulating = false;
        f += ahead + 1;
    }
    EXPECT_GT(rollbacks, 10);
    if (acrossRooms) *acrossRooms = roomChanges;
}
}  // namespace

TEST(Snapshot, ABotMatchRolledBackAndRunAgainIsTheSameFrameForFrame) {
    // From the title's menus into the joust and through its first teams.
    const std::vector<Frame> rec = PlayByBots(0, 9000);
    RollBackAndCompare(0, rec, 23, false);
    // And a rollback at every frame of the first seconds: over the title's
    // end and into the arena's start.
    const std::vector<Frame> start(rec.begin(), rec.begin() + 300);
    int acrossRooms = 0;
    RollBackAndCompare(0, start, 1, false, 0, &acrossRooms);
    EXPECT_GT(acrossRooms, 0) << "a rollback over the title's end into the arena";
}

// A direction held in a menu repeats at the same frames after a rollback:
// how long it has been held is part of what is saved.
TEST(Snapshot, AHeldMenuDirectionRepeatsAsBeforeAfterARollback) {
    using K = InputEvent::Kind;
    const std::vector<Frame> rec = PlayKeys({{20, {K::KeyDown, vk::Space}}, {21, {K::KeyUp, vk::Space}},
                                             {40, {K::KeyDown, vk::Space}}, {41, {K::KeyUp, vk::Space}},
                                             {200, {K::KeyDown, vk::Down}}, {320, {K::KeyUp, vk::Down}}},
                                            360);
    int moves = 0;
    for (size_t f = 201; f < rec.size(); ++f) moves += rec[f].trace.find("\"focus\"") != std::string::npos &&
                                                       rec[f].trace.substr(rec[f].trace.find("\"focus\"")) !=
                                                           rec[f - 1].trace.substr(rec[f - 1].trace.find("\"focus\""));
    EXPECT_GT(moves, 3) << "the held key steps the title's focus on and on";
    RollBackAndCompare(0, rec, 1, false);
}

TEST(Snapshot, FramesRunOnOtherKeysThenAgainOnTheRealOnesComeBackToTheRealRun) {
    const std::vector<Frame> rec = PlayByBots(0, 2400);
    RollBackAndCompare(0, rec, 29, true);
}

TEST(Snapshot, FourBotKnightsRolledBackComeBackToTheRealRun) {
    const std::vector<Frame> rec = PlayByBots(3, 2400);
    RollBackAndCompare(3, rec, 19, false);
    RollBackAndCompare(3, rec, 31, true);
}

TEST(Snapshot, TheFinalFightRolledBackComeBackToTheRealRun) {
    // The joust under way, then the champion and his ghosts at once: the
    // heaviest frames there are, with four knights.
    const std::vector<Frame> rec = PlayByBots(3, 1800, 900);
    RollBackAndCompare(3, rec, 13, true, 900);
}

TEST(Snapshot, AFrameRunAgainDrawsNothingButPlaysAsTheFirstRunDid) {
    Sim s(false);
    RecordingRenderer picture;
    s.rt.gfx = &picture;
    s.Enter("Room1");
    s.Step(30);
    EXPECT_FALSE(picture.calls.empty()) << "a frame of its own is drawn";
    SnapshotRing ring;
    ring.Save(s.rt);
    const uint64_t saved = s.rt.world.FrameNumber();
    FrameReport report;
    std::vector<std::string> first;
    for (int i = 0; i < 8; ++i) {
        s.Down(vk::Up);
        RunFrame(s.rt, report);
        s.Up(vk::Up);
        first.push_back(TraceLine(s.rt, report));
    }
    ASSERT_TRUE(ring.Restore(s.rt, saved));
    s.rt.resimulating = true;
    for (int i = 0; i < 8; ++i) {
        picture.calls.clear();
        picture.texts.clear();
        s.Down(vk::Up);
        RunFrame(s.rt, report);
        s.Up(vk::Up);
        EXPECT_TRUE(picture.calls.empty() && picture.texts.empty()) << "frame " << i << " is not drawn again";
        EXPECT_EQ(s.rt.gfx, &picture) << "the picture is the window's again after the frame";
        EXPECT_TRUE(s.audio.Resimulating());
        EXPECT_EQ(TraceLine(s.rt, report), first[size_t(i)]);
    }
    s.rt.resimulating = false;
    RunFrame(s.rt, report);
    EXPECT_FALSE(s.audio.Resimulating());
    EXPECT_FALSE(picture.calls.empty());
}

TEST(Snapshot, TheRingKeepsTheLastTenFrames) {
    Sim s(false);
    s.Enter("Room1");
    SnapshotRing ring;
    std::vector<uint64_t> hashes;
    for (int i = 0; i < 14; ++i) {
        ring.Save(s.rt);
        hashes.push_back(StateHash(s.rt));
        s.Step();
    }
    const uint64_t now = s.rt.world.FrameNumber();
    EXPECT_EQ(ring.Find(now - 11), nullptr) << "the eleventh frame back is gone";
    EXPECT_FALSE(ring.Restore(s.rt, now - 11));
    EXPECT_EQ(ring.Find(now), nullptr) << "a frame never saved";
    ASSERT_NE(ring.Find(now - 10), nullptr);
    ASSERT_TRUE(ring.Restore(s.rt, now - 10));
    EXPECT_EQ(StateHash(s.rt), hashes[4]);
    EXPECT_EQ(s.rt.world.FrameNumber(), now - 10);
    ring.Clear();
    EXPECT_EQ(ring.Find(now - 1), nullptr);
}
