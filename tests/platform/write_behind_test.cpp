// Writes behind the game: no frame waits for the disk, the disk ends up with
// what a run writing at once leaves there, and a write that fails is said and
// kept in memory as before.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "app/headless_game.h"
#include "core/memory_store.h"
#include "core/settings_store.h"
#include "core/vk.h"
#include "platform/write_behind.h"
#include "roster/save.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {
// About 16.7 ms, the time one frame has at 60 frames a second.
constexpr double kFrameBudgetMs = 1000.0 / 60;
constexpr auto kFlushTime = std::chrono::milliseconds(50);  // one flush to a slow disk

fs::path TempDir(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("tiltfeather_wb_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

// A missing file reads as empty, and two missing files would compare equal; callers check that the
// file exists first.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A folder on a slow disk: each durable write flushes twice (the file, then
// the folder), and every flush takes 50 ms.
class SlowDisk final : public FileStore {
public:
    explicit SlowDisk(const fs::path& dir) : dir_(dir.string()) {}
    using FileStore::Write;
    FileRead Read(const std::string& name) const override { return dir_.Read(name); }
    bool Write(const std::string& name, const std::string& content, std::string& error) override {
        // Sleeps 100 ms on whichever thread calls, six times a frame's budget, so a single write
        // made on the game's thread is enough to break the limit.
        std::this_thread::sleep_for(2 * kFlushTime);
        writes += 1;
        return dir_.Write(name, content, error);
    }
    bool Remove(const std::string& name) override { return dir_.Remove(name); }
    std::vector<std::string> Names(const std::string& prefix) const override { return dir_.Names(prefix); }
    std::string Claim() override { return dir_.Claim(); }
    std::string Where(const std::string& name) const override { return dir_.Where(name); }
    // Atomic because the store's writer thread counts up while the test's thread holds the pointer
    // and reads it.
    std::atomic<int> writes{0};

private:
    DirFileStore dir_;
};

// A store that remembers what reached it, in order, and whose writes can be
// held back until released.
class Recorder final : public FileStore {
public:
    using FileStore::Write;
    FileRead Read(const std::string& name) const override {
        std::lock_guard<std::mutex> lock(mu_);
        return files_.Read(name);
    }
    bool Write(const std::string& name, const std::string& content, std::string& error) override {
        std::unique_lock<std::mutex> lock(mu_);
        // Waiting gives up the mutex, so reads, Written and Hold still get through while a write
        // is held back.
        open_.wait(lock, [&] { return !held; });
        // Noted before the write is tried, so a write that then fails is in the list as well.
        written.push_back(name + "=" + content);
        return files_.Write(name, content, error);
    }
    bool Remove(const std::string& name) override { return files_.Remove(name); }
    std::vector<std::string> Names(const std::string& prefix) const override {
        std::lock_guard<std::mutex> lock(mu_);
        return files_.Names(prefix);
    }
    std::string Claim() override { return {}; }
    std::string Where(const std::string& name) const override { return "/rec/" + name; }
    void Hold(bool on) {
        {
            // Changed under the mutex, so a writer that has just seen held as true cannot miss the
            // wake-up before it goes to sleep.
            std::lock_guard<std::mutex> lock(mu_);
            held = on;
        }
        open_.notify_all();
    }
    std::vector<std::string> Written() const {
        std::lock_guard<std::mutex> lock(mu_);
        return written;
    }
    // Public so that tests can make writes fail and look at the contents. They reach it without
    // the mutex, so only when no write can be running: before the store is built around it, or
    // after the writes have been finished.
    MemoryFileStore files_;

private:
    mutable std::mutex mu_;
    std::condition_variable open_;
    bool held = false;
    std::vector<std::string> written;
};

// A joust in the debug mode whose wave is stepped on eight times (P): each
// new team saves the game. Returns the longest frame, in ms.
double StepThroughTeams(HeadlessGame& h) {
    std::string error;
    EXPECT_TRUE(h.Prepare(1, error)) << error;
    h.rt.g.choosecharacter = 0;
    h.rt.world.EnterRoom("Room1");
    // The first frames in the room run before the debug mode and outside the timing, so the cost
    // of starting up does not count.
    for (int i = 0; i < 3; ++i) RunFrame(h.rt);
    h.rt.g.debug = 1;
    double longest = 0;
    for (int step = 0; step < 8; ++step)
        for (int f = 0; f < 6; ++f) {
            // Pressed in the first of six frames and let go in the second, so each step is a new
            // key press. Both happen before the clock is read: only RunFrame is timed.
            if (f == 0) h.rt.input.KeyDown(vk::Letter('P'));
            if (f == 1) h.rt.input.KeyUp(vk::Letter('P'));
            auto t0 = Clock::now();
            RunFrame(h.rt);
            longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
    return longest;
}
}  // namespace

// Plays the same steps twice, once behind a slow disk and once writing straight to a folder, whose
// files are the measure for the first run.
TEST(WriteBehind, TeamChangesOnASlowDiskKeepEveryFrameInItsBudgetAndTheSameFiles) {
    fs::path behindDir = TempDir("behind"), atOnceDir = TempDir("atonce");
    double longest = 0;
    int slowWrites = 0;
    {
        auto slow = std::make_unique<SlowDisk>(behindDir);
        // The store takes ownership on the next line; this pointer is good only as long as the
        // store lives, which is why the count is copied out before the block ends.
        SlowDisk* disk = slow.get();
        auto store = std::make_unique<WriteBehindStore>(std::move(slow));
        HeadlessGame h;
        h.rt.files = store.get();
        longest = StepThroughTeams(h);
        // Without this the count and the files could be read while writes are still waiting.
        ASSERT_TRUE(store->Finish(std::chrono::seconds(30)));
        slowWrites = disk->writes;
    }
    {
        DirFileStore atOnce(atOnceDir.string());
        HeadlessGame h;
        h.rt.files = &atOnce;
        StepThroughTeams(h);
    }
    EXPECT_LT(longest, kFrameBudgetMs) << "a frame waited for the disk";
    // Guards the timing check: frames would also be quick if nothing had been saved. Six writes
    // are at least 600 ms of disk time that no frame may have felt.
    EXPECT_GE(slowWrites, 6) << "the team changes saved the game";
    for (const char* name : {kSaveFile, "savegametiltfeather.txt.bak"}) {
        ASSERT_TRUE(fs::exists(atOnceDir / name)) << name;
        EXPECT_EQ(Slurp(behindDir / name), Slurp(atOnceDir / name)) << name;
    }
    std::vector<std::string> left;
    for (auto& e : fs::directory_iterator(behindDir)) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{kSaveFile, "savegametiltfeather.txt.bak", "tiltfeather.lock"}))
        << "no temporary file is left behind";
    // Reached only when no ASSERT has failed; after such a failure both folders stay behind for a
    // look.
    fs::remove_all(behindDir);
    fs::remove_all(atOnceDir);
}

TEST(WriteBehind, AFramesWritesBecomeOneWriteOfEachFilesLastContentInOrder) {
    auto rec = std::make_unique<Recorder>();
    Recorder* r = rec.get();
    WriteBehindStore store(std::move(rec));
    // Holding the writer from the start makes the counts below certain; otherwise some writes
    // could already be done when they are checked.
    r->Hold(true);
    store.WriteLater("bak", "old");
    store.WriteLater("save", "one");
    store.WriteLater("bak", "one");
    store.WriteLater("save", "two");
    // Memory is the truth: reads see the newest content before and while it is written.
    EXPECT_EQ(store.Read("save").text, "two");
    // Ends the batch: the four writes so far shrink to bak=one and save=two. The later save=three
    // belongs to the next frame and is not merged into them, which makes three pending.
    store.EndFrame();
    store.WriteLater("save", "three");
    store.EndFrame();
    EXPECT_EQ(store.Read("save").text, "three");
    EXPECT_EQ(store.Read("bak").text, "one");
    // Nothing has reached the store beneath yet, so this name comes from the waiting writes.
    EXPECT_EQ(store.Names("sa"), (std::vector<std::string>{"save"}));
    EXPECT_EQ(store.Pending(), 3u);
    r->Hold(false);
    ASSERT_TRUE(store.Finish(std::chrono::seconds(5)));
    EXPECT_EQ(r->Written(), (std::vector<std::string>{"bak=one", "save=two", "save=three"}));
    EXPECT_EQ(store.Read("save").text, "three") << "read from the store beneath once written";
    std::vector<WriteOutcome> outcomes;
    store.TakeOutcomes(outcomes);
    // One outcome for each write really made, not for each of the five calls to WriteLater. Taking
    // them empties the queue, and the second call clears the caller's vector.
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_TRUE(outcomes[0].ok && outcomes[2].ok);
    store.TakeOutcomes(outcomes);
    EXPECT_TRUE(outcomes.empty());
}

TEST(WriteBehind, AWriteThatMustBeDoneFirstWaitsForTheWritesBeforeIt) {
    auto rec = std::make_unique<Recorder>();
    Recorder* r = rec.get();
    WriteBehindStore store(std::move(rec));
    store.WriteLater("save", "behind");
    store.EndFrame();
    store.WriteLater("save", "this frame");
    // Returns only when its own content is beneath, so Written is checked without a Finish. The
    // write of the frame still open goes out ahead of it too, though EndFrame was not called.
    EXPECT_TRUE(store.Write("copy", "now"));
    EXPECT_EQ(r->Written(), (std::vector<std::string>{"save=behind", "save=this frame", "copy=now"}));
    store.WriteLater("gone", "x");
    // A removal has to win over a write still waiting for the same file, or the file would come
    // back after it.
    EXPECT_TRUE(store.Remove("gone"));
    EXPECT_FALSE(store.Read("gone").Ok());
}

TEST(WriteBehind, AFailedWriteIsSaidOnceKeptInMemoryAndTriedAgainAtTheNextMatchStart) {
    auto rec = std::make_unique<Recorder>();
    Recorder* r = rec.get();
    bool full = true;
    // Set before the store takes the recorder over. The lambda refers to full, which is declared
    // ahead of the store and so outlives its writer.
    r->files_.failWrite = [&](const std::string&) { return full; };
    WriteBehindStore store(std::move(rec));
    HeadlessGame h;
    h.rt.files = &store;
    testing::internal::CaptureStderr();
    std::string error;
    ASSERT_TRUE(h.Prepare(1, error)) << error;  // a first start writes the save file
    // A mark to follow: it exists only in memory while writes fail, and the load further down must
    // not lose it.
    h.rt.g.skinunlocked[5] = 1;
    SaveGame(h.rt);
    SaveSettings(h.rt);
    // Even if the writer has failed by now, the game learns of it only when a frame collects the
    // outcomes.
    EXPECT_FALSE(h.rt.save.memoryAhead) << "the write is not known to fail yet";
    // True means that no write is left waiting, not that the writes succeeded; these all failed.
    ASSERT_TRUE(store.Finish(std::chrono::seconds(5)));
    RunFrame(h.rt);  // the outcomes reach the game at the next frame
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(h.rt.save.memoryAhead);
    EXPECT_FALSE(h.rt.save.mainGood);
    EXPECT_TRUE(h.rt.save.writeFailing);
    EXPECT_TRUE(h.rt.settingsFile.failing);
    auto count = [&](const std::string& text) {
        size_t n = 0;
        for (size_t at = said.find(text); at != std::string::npos; at = said.find(text, at + 1)) ++n;
        return n;
    };
    // Several writes of the save file have failed by now, the one at the first start among them,
    // yet the player is told once.
    EXPECT_EQ(count("cannot write the save file /rec/savegametiltfeather.txt (no space left on device); progress "
                    "is kept in memory for the rest of this run"),
              1u)
        << said;
    EXPECT_EQ(count("cannot write the settings file"), 1u) << said;

    // Memory stands at the next load, which tries the write again; now it goes through.
    full = false;
    testing::internal::CaptureStderr();
    LoadGame(h.rt);
    // The unlocked skin never got to the store beneath, so finding it here shows that the load did
    // not replace memory with older content.
    EXPECT_EQ(h.rt.g.skinunlocked[5], 1);
    ASSERT_TRUE(store.Finish(std::chrono::seconds(5)));
    RunFrame(h.rt);
    said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("the save file /rec/savegametiltfeather.txt is written again"), std::string::npos) << said;
    EXPECT_FALSE(h.rt.save.writeFailing);
    EXPECT_EQ(r->files_.Text(kSaveFile), SaveText(h.rt));
}

TEST(WriteBehind, TheRunsEndWaitsForPendingWritesButNotForever) {
    HeadlessGame h;
    {
        auto rec = std::make_unique<Recorder>();
        Recorder* r = rec.get();
        // Held as the base type because FinishWrites takes this pointer by reference and may empty
        // it.
        std::unique_ptr<FileStore> files = std::make_unique<WriteBehindStore>(std::move(rec));
        h.rt.files = files.get();
        files->WriteLater("save", "last");
        // No EndFrame came before, so the write of the open frame has to be flushed here as well.
        FinishWrites(h.rt, files);
        ASSERT_TRUE(files) << "done in time: the store is kept";
        EXPECT_EQ(r->files_.Text("save"), "last");
    }
    auto rec = std::make_unique<Recorder>();
    Recorder* r = rec.get();
    r->Hold(true);
    std::unique_ptr<FileStore> files = std::make_unique<WriteBehindStore>(std::move(rec));
    // FinishWrites will let go of the store without deleting it, and this is then the only way
    // left to reach it.
    FileStore* kept = files.get();
    h.rt.files = kept;
    files->WriteLater("save", "stuck");
    testing::internal::CaptureStderr();
    auto t0 = Clock::now();
    FinishWrites(h.rt, files, std::chrono::milliseconds(100));
    double waited = std::chrono::duration<double>(Clock::now() - t0).count();
    std::string said = testing::internal::GetCapturedStderr();
    // Far more than the 100 ms allowed, so a busy machine does not fail the test; it only has to
    // show that the wait ends.
    EXPECT_LT(waited, 2.0);
    EXPECT_FALSE(files) << "left to the end of the process";
    EXPECT_EQ(said, "tiltfeather: 1 write to /rec/ was not done after 100 ms; the game ends without it\n");
    // Here the writer may finish; a real run ends instead.
    r->Hold(false);
    // The writer must be released first, or this would run out of time as well. A store whose wait
    // ran out can still be finished later.
    ASSERT_TRUE(static_cast<WriteBehindStore*>(kept)->Finish(std::chrono::seconds(5)));
    EXPECT_EQ(r->files_.Text("save"), "stuck");
    // Nothing owns the store any more, so the test deletes it, after its last write is done and
    // checked.
    delete kept;
}
