// The kept replays' folder: names read strictly, the newest ten kept, the
// ones marked kept never removed, and a write that fails said once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/replay_shelf.h"

namespace fs = std::filesystem;

namespace {
// The process id keeps two runs at once apart, and wiping the folder first matters because file
// numbers and counts below depend on what it holds at the start.
fs::path TempDir(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("tiltfeather_shelf_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

// A file that cannot be opened reads as an empty string, so a missing replay shows up as a content
// mismatch.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sorted, since a directory iterator gives entries in no particular order.
std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}
}  // namespace

// Times are held in hundredths of a second: 10m57.45s is 10 * 6000 + 5745 = 65745. The refused
// names each break one part of the pattern, so a looser parser fails on a line that says which
// part.
TEST(ReplayShelf, NamesAreReadStrictly) {
    const struct {
        const char* name;
        bool ok;
        long number, hundredths;
        bool kept;
    } cases[] = {
        {"000012-won-10m57.45s.replay", true, 12, 65745, false},
        {"000001-lost-0m03.00s.kept.replay", true, 1, 300, true},
        {"1234567-unfinished-0m00.00s.replay", true, 1234567, 0, false},
        {"00012-won-10m57.45s.replay", false, 0, 0, false},      // too few digits
        {"0000012-won-10m57.45s.replay", false, 0, 0, false},    // a seventh digit, a leading zero
        {"000012-won-10m60.00s.replay", false, 0, 0, false},     // 60 seconds
        {"000012-won-010m57.45s.replay", false, 0, 0, false},    // a leading zero
        {"000012-drawn-1m00.00s.replay", false, 0, 0, false},    // no such result
        {"000012-won-1m00.0s.replay", false, 0, 0, false},       // one hundredth digit
        {"000012-won-1m00.00s.replay.bak", false, 0, 0, false},
        {"000012-won-1m00.00s.replay.XXXXXX", false, 0, 0, false},
        {"000012-won-1m00.00s.kept", false, 0, 0, false},
        {"00001a-won-1m00.00s.replay", false, 0, 0, false},
        {"000012-won-1m00.00s-x.replay", false, 0, 0, false},
        {"notes.txt", false, 0, 0, false},
        {".replay", false, 0, 0, false},
    };
    for (const auto& c : cases) {
        ShelvedReplay r;
        EXPECT_EQ(ParseReplayName(c.name, r), c.ok) << c.name;
        // For a refused name only the verdict counts; what the parser left in r is not looked at.
        if (!c.ok) continue;
        EXPECT_EQ(r.number, c.number) << c.name;
        EXPECT_EQ(r.hundredths, c.hundredths) << c.name;
        EXPECT_EQ(r.kept, c.kept) << c.name;
        // The way back must give the same name. ReplayName takes the length in frames at 60 a
        // second, so 65745 hundredths become 39447 frames; the accepted cases divide without a
        // remainder, which the integer arithmetic needs.
        EXPECT_EQ(ReplayName(r.number, r.result, r.hundredths * 60 / 100, r.kept), c.name);
    }
}

// Starts with one kept replay, one plain replay and two foreign files, then lets two shelves in
// turn add matches, so the numbering has to be picked up from the folder each time.
TEST(ReplayShelf, TheNewestTenStayAndTheKeptAndOthersFilesAreNeverRemoved) {
    fs::path d = TempDir("rotation");
    std::ofstream(d / "000001-won-9m00.00s.kept.replay") << "first victory";
    std::ofstream(d / "000002-lost-1m00.00s.replay") << "old";
    std::ofstream(d / "notes.txt") << "the player's";
    std::ofstream(d / "000003-won-1m00.00s.replay.bak") << "not the game's name";
    {
        ReplayShelf shelf(d.string());
        // The highest replay number present is 2, and the .bak file does not use up number 3, so
        // these get 3 to 15. Match i lasts 60 * i frames, that is i seconds: i = 3 becomes
        // 000006-lost-0m03.00s.
        for (int i = 0; i < 13; ++i) shelf.Put("match " + std::to_string(i), i % 2 ? "lost" : "won", 60 * i);
        // The files are written behind the caller, so the results may be looked at only after
        // Finish says that the work is done.
        ASSERT_TRUE(shelf.Finish(std::chrono::seconds(30)));
        EXPECT_TRUE(shelf.TakeLines().empty());
        // Written tells what was put on the disk, including the replays that the rotation has
        // removed since.
        ASSERT_EQ(shelf.Written().size(), 13u);
        EXPECT_EQ(shelf.Written().front(), "000003-won-0m00.00s.replay");  // numbered after the newest
    }
    auto names = Names(d);
    std::vector<ShelvedReplay> list = ListReplays(d.string());
    // Fourteen unmarked replays came together, numbers 2 to 15; 2 to 5 are removed and 6 to 15
    // stay. The list runs from the newest number down, and number 1 stays beyond the ten because
    // of its mark.
    ASSERT_EQ(list.size(), 11u);  // ten and the one kept
    EXPECT_EQ(list.front().name, "000015-won-0m12.00s.replay");
    EXPECT_EQ(list[9].name, "000006-lost-0m03.00s.replay");
    EXPECT_EQ(list[10].name, "000001-won-9m00.00s.kept.replay");
    EXPECT_EQ(names.size(), 13u);  // with the two files that are not the game's replays
    EXPECT_TRUE(fs::exists(d / "notes.txt"));
    EXPECT_TRUE(fs::exists(d / "000003-won-1m00.00s.replay.bak"));

    // Marked kept, the oldest of the ten outlives any number of new matches.
    std::string error;
    ASSERT_TRUE(KeepReplay(d.string(), "000006-lost-0m03.00s.replay", error)) << error;
    EXPECT_FALSE(KeepReplay(d.string(), "notes.txt", error));
    EXPECT_NE(error.find("not one of the game's replays"), std::string::npos);
    // The mark comes off again, and back on: the name is all that changes.
    std::string now;
    ASSERT_TRUE(SetReplayKept(d.string(), "000006-lost-0m03.00s.kept.replay", false, now, error)) << error;
    EXPECT_EQ(now, "000006-lost-0m03.00s.replay");
    EXPECT_TRUE(fs::exists(d / now));
    // The same string goes in as the name and comes back as the new name, so the function has to
    // cope with both being one object.
    ASSERT_TRUE(SetReplayKept(d.string(), now, true, now, error)) << error;
    EXPECT_EQ(now, "000006-lost-0m03.00s.kept.replay");
    EXPECT_FALSE(SetReplayKept(d.string(), "000099-lost-0m03.00s.replay", true, now, error)) << "no such file";
    EXPECT_NE(error.find("cannot keep"), std::string::npos) << error;
    {
        ReplayShelf shelf(d.string());
        // These get 16 to 27. With number 6 now marked, 7 to 17 are the unmarked ones that have to
        // go, leaving 18 to 27. One frame is 1.67 hundredths, cut down to 0m00.01s.
        for (int i = 0; i < 12; ++i) shelf.Put("later", "unfinished", 1);
        ASSERT_TRUE(shelf.Finish(std::chrono::seconds(30)));
    }
    list = ListReplays(d.string());
    ASSERT_EQ(list.size(), 12u);
    EXPECT_EQ(list.front().name, "000027-unfinished-0m00.01s.replay");
    EXPECT_EQ(list[10].name, "000006-lost-0m03.00s.kept.replay");
    EXPECT_EQ(list[11].name, "000001-won-9m00.00s.kept.replay");
    EXPECT_EQ(std::count_if(list.begin(), list.end(), [](const ShelvedReplay& r) { return !r.kept; }), 10);
    EXPECT_EQ(Slurp(d / "000001-won-9m00.00s.kept.replay"), "first victory");
    // A finished replay ends in .replay, so anything after a further dot would be a partly written
    // file. The .bak file placed above matches that too and is skipped.
    for (const std::string& n : Names(d)) {
        if (n == "000003-won-1m00.00s.replay.bak") continue;
        EXPECT_EQ(n.find(".replay."), std::string::npos) << "left over: " << n;
    }
}

TEST(ReplayShelf, AWriteThatFailsIsOneLineUntilAWriteSucceedsAgain) {
    fs::path d = TempDir("failure");
    // A plain file in the folder's place makes every write below it fail, whatever rights the user
    // running the test has.
    std::ofstream(d / "replays") << "a file where the folder should be";
    ReplayShelf shelf((d / "replays").string());
    for (int i = 0; i < 3; ++i) shelf.Put("match", "lost", 600);
    ASSERT_TRUE(shelf.Finish(std::chrono::seconds(30)));
    auto lines = shelf.TakeLines();
    // Three failed matches give one line, and taking the lines empties the list, which the later
    // checks rely on.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("cannot keep the replay of the match in " + (d / "replays").string()), std::string::npos)
        << lines[0];
    EXPECT_EQ(lines[0].find('\n'), std::string::npos);
    EXPECT_TRUE(shelf.Written().empty());
    // The folder comes back: the next match is kept, and a later failure is said again.
    fs::remove(d / "replays");
    fs::create_directories(d / "replays");
    shelf.Put("match", "won", 600);
    ASSERT_TRUE(shelf.Finish(std::chrono::seconds(30)));
    EXPECT_TRUE(shelf.TakeLines().empty());
    // The failed matches used up no number: the first one that is written gets 1. Its 600 frames
    // are 10 seconds.
    EXPECT_EQ(shelf.Written(), std::vector<std::string>{"000001-won-0m10.00s.replay"});
    fs::remove_all(d / "replays");
    std::ofstream(d / "replays") << "again";
    shelf.Put("match", "won", 600);
    ASSERT_TRUE(shelf.Finish(std::chrono::seconds(30)));
    // The success in between ended the silence, so this failure earns a line of its own.
    EXPECT_EQ(shelf.TakeLines().size(), 1u);
}
