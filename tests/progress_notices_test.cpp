// Warnings that change what happens to progress reach a player who never sees
// the terminal: each raises its notice, which the title shows while it holds
// and the next match start shows for a few seconds.
#include <functional>

#include "core/player_messages.h"
#include "match/ways_out.h"
#include "recording_renderer.h"
#include "roster/save.h"
#include "sim.h"

namespace {
const std::string kDamaged(36 * 2, 'x');  // no line holds a number

struct Case {
    const char* what;
    std::function<void(MemoryFileStore&)> fault;
    ProgressNotice notice;
};
const Case kCases[] = {
    {"another copy has the folder", [](MemoryFileStore& f) { f.heldElsewhere = "another copy of Tiltfeather is using it"; },
     ProgressNotice::AnotherCopy},
    {"the folder refuses writes",
     [](MemoryFileStore& f) {
         f.failWrite = [](const std::string&) { return true; };
         f.writeError = "cannot create a temporary file beside it: Permission denied";
     },
     ProgressNotice::FolderUnwritable},
    {"a damaged save", [](MemoryFileStore& f) { f.Write(kSaveFile, kDamaged); }, ProgressNotice::DamagedKeptAside},
    {"a disk that is full", [](MemoryFileStore& f) { f.failWrite = [](const std::string&) { return true; }; },
     ProgressNotice::HeldInMemory},
    {"a save that cannot be read", [](MemoryFileStore& f) { f.unreadable[kSaveFile] = "Input/output error"; },
     ProgressNotice::HeldInMemory},
};

bool Raised(const Sim& s, ProgressNotice n) { return s.rt.notices.raised[size_t(n)]; }
}  // namespace

TEST(ProgressNotices, EachWarningShowsOnTheTitleAndAtTheNextMatchStart) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Sim s(true);
        c.fault(s.files);
        RecordingRenderer rec;
        s.rt.gfx = &rec;
        ASSERT_NE(s.TitleMenu(), nullptr);  // the title's landing loads the save
        s.Step();
        EXPECT_TRUE(Raised(s, c.notice));
        for (int i = 0; i < ProgressNotices::kCount; ++i)
            if (ProgressNotice(i) != c.notice) {
                EXPECT_FALSE(Raised(s, ProgressNotice(i))) << i;
            }
        const std::string line = ProgressNoticeText(c.notice);
        const auto* onTitle = rec.FindText(line);
        ASSERT_NE(onTitle, nullptr);
        EXPECT_EQ(onTitle->space, Space::Screen);
        EXPECT_LT(onTitle->x, s.rt.world.screenW / 2) << "at the bottom left, clear of the menu";
        EXPECT_GT(onTitle->y, s.rt.world.screenH * 0.8);
        // The select screen does not show it; the joust's start does, for a while.
        s.Enter();
        s.Step(5);
        EXPECT_EQ(rec.FindText(line), nullptr);
        StartJoust(*s.GameObj());
        s.Step();
        const auto* atStart = rec.FindText(line);
        ASSERT_NE(atStart, nullptr);
        EXPECT_LT(atStart->y, s.rt.world.screenH / 4) << "near the top";
        s.Step(500);
        EXPECT_EQ(rec.FindText(line), nullptr) << "gone after a few seconds";
        // Shown once: the match after that one starts without it.
        SameCharacters(*s.GameObj());
        s.Step(5);
        EXPECT_EQ(rec.FindText(line), nullptr);
        s.rt.gfx = &s.gfx;
    }
}

TEST(ProgressNotices, AWriteThatWorksAgainTakesTheNoticeOffTheTitle) {
    Sim s;
    bool full = true;
    s.files.failWrite = [&](const std::string&) { return full; };
    s.Enter("start");
    SaveGame(s.rt);
    EXPECT_TRUE(Raised(s, ProgressNotice::HeldInMemory));
    full = false;
    SaveGame(s.rt);
    EXPECT_FALSE(Raised(s, ProgressNotice::HeldInMemory));
    // A warning that is only about the terminal (a backup that cannot be written) raises nothing.
    Sim t;
    t.files.Write(kSaveFile, SaveText(t.rt));
    LoadGame(t.rt);
    t.files.failWrite = [](const std::string& name) { return name != kSaveFile; };
    t.rt.g.skinunlocked[4] = 1;
    SaveGame(t.rt);
    EXPECT_FALSE(t.rt.notices.Any());
}

TEST(ProgressNotices, TheGameTellsItsSinkAsWellAsTheTerminal) {
    struct Sink final : MessageSink {
        std::vector<std::string> lines;
        void Tell(const std::string& line) override { lines.push_back(line); }
    } sink;
    Sim s;
    s.rt.messages = &sink;
    s.files.heldElsewhere = "another copy of Tiltfeather is using it";
    testing::internal::CaptureStderr();
    LoadGame(s.rt);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(err, "tiltfeather: " + sink.lines[0] + "\n");
    EXPECT_NE(sink.lines[0].find("another copy"), std::string::npos);
}
