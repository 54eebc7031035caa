// The data folder on the disk across runs: what interrupted writes left is
// cleared (and nothing else), private files stay private in every copy, and
// the folder stays this copy's when it is removed and made again.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/settings_file.h"
#include "roster/save.h"
#include "roster/save_format.h"
#include "sim.h"

namespace fs = std::filesystem;

namespace {
const std::string kSave = kSaveFile;

struct TempFolder {
    fs::path dir;
    explicit TempFolder(const std::string& name) {
        dir = fs::temp_directory_path() / ("tiltfeather_folder_" + name + "_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void Put(const std::string& name, const std::string& text) const {
        std::ofstream(dir / name, std::ios::binary | std::ios::trunc) << text;
    }
    std::string Slurp(const std::string& name) const {
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    unsigned Mode(const std::string& name) const {
        struct stat st {};
        return ::stat((dir / name).c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : 01000000;
    }
};

std::vector<std::string> OwnFiles() { return {kSaveFile, kSettingsFile}; }
}  // namespace

TEST(DataFolder, TheClaimRemovesOnlyTheWritersLeftoverTemporaryFiles) {
    TempFolder f("leftovers");
    const std::vector<std::string> leftovers = {
        kSave + ".Ab12Cd", kSave + ".bak.x9Y8z7", kSave + ".damaged-3.QQQQQQ", "settings.json.000000",
        "settings.json.damaged-1.aB3dE5"};
    const std::vector<std::string> kept = {
        kSave, kSave + ".bak", kSave + ".damaged-3", "notes.txt.Ab12Cd",  // not a file the game writes
        kSave + ".Ab12C",                                                  // five characters
        kSave + ".Ab12Cde",                                                // seven
        kSave + ".Ab-2Cd",                                                 // not mkstemp's letters
        kSave + ".damaged-x.Ab12Cd", "Tiltfeather.Ab12Cd", kSave + "x.Ab12Cd"};
    for (const std::string& n : kept) f.Put(n, "the player's\n");
    fs::create_directory(f.dir / (kSave + ".Zz9Zz9"));                      // a folder of that form
    fs::create_symlink(f.dir / "notes.txt.Ab12Cd", f.dir / (kSave + ".Lk1Lk1"));  // and a link

    {
        DirFileStore other(f.dir.string(), OwnFiles());
        ASSERT_EQ(other.Claim(), "");
        for (const std::string& n : leftovers) f.Put(n, n == leftovers[0] ? "" : "half a save\n");
        // Held by another copy: its write may be under way, so nothing is touched.
        DirFileStore second(f.dir.string(), OwnFiles());
        EXPECT_NE(second.Claim(), "");
        for (const std::string& n : leftovers) EXPECT_TRUE(fs::exists(f.dir / n)) << n;
    }
    DirFileStore store(f.dir.string(), OwnFiles());
    testing::internal::CaptureStderr();
    EXPECT_EQ(store.Claim(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "removing leftovers is silent";
    for (const std::string& n : leftovers) EXPECT_FALSE(fs::exists(f.dir / n)) << n;
    for (const std::string& n : kept) EXPECT_EQ(f.Slurp(n), "the player's\n") << n;
    EXPECT_TRUE(fs::is_directory(f.dir / (kSave + ".Zz9Zz9")));
    EXPECT_TRUE(fs::is_symlink(f.dir / (kSave + ".Lk1Lk1")));
}

// A save (or settings file) that is a link into another folder is written
// through a temporary file beside the file it leads to, named after that file.
TEST(DataFolder, TheClaimAlsoClearsLeftoversBesideTheFilesLinkedSavesLeadTo) {
    TempFolder f("linked_leftovers");
    const fs::path data = f.dir / "data", other = f.dir / "other", hop = f.dir / "hop";
    for (const fs::path& d : {data, other, hop}) fs::create_directories(d);
    auto put = [](const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; };
    put(other / "real.txt", "the player's\n");
    put(other / "prefs.json", "{}\n");
    put(other / "backup.txt", "the player's\n");
    // The save by a chain of two links; the settings and the backup by a relative link each.
    fs::create_symlink(other / "real.txt", hop / "save-link");
    fs::create_symlink(hop / "save-link", data / kSave);
    fs::create_symlink("../other/prefs.json", data / kSettingsFile);
    fs::create_symlink("../other/backup.txt", data / (kSave + ".bak"));
    // A link that is not one of the game's files leads to a file with leftovers of its own form.
    put(other / "notes.txt", "mine\n");
    fs::create_symlink(other / "notes.txt", data / "notes-link");

    // Made as the writer makes them: the target's path and mkstemp's six characters.
    auto madeByWriter = [](const fs::path& target) {
        std::string t = target.string() + ".XXXXXX";
        int fd = ::mkstemp(t.data());
        if (fd >= 0) ::close(fd);
        return fs::path(t).filename().string();
    };
    const std::vector<std::string> kept = {
        "real.txt",       "prefs.json",       "backup.txt",
        "notes.txt",      "notes.txt.Ab12Cd",                 // the link to it is not the game's
        "real.txt.Ab12C", "real.txt.Ab12Cde", "real.txt.Ab-2Cd",  // not the writer's form
        kSave + ".Ab12Cd",                                    // the link's name is not used beside its target
        "real.txt.bak.Ab12Cd", "xreal.txt.Ab12Cd"};
    for (const std::string& n : kept)
        if (!fs::exists(other / n)) put(other / n, "kept\n");
    fs::create_directory(other / "real.txt.Zz9Zz9");
    fs::create_symlink(other / "notes.txt", other / "real.txt.Lk1Lk1");

    std::vector<std::string> leftovers;
    {
        DirFileStore first(data.string(), OwnFiles());
        ASSERT_EQ(first.Claim(), "");
        leftovers = {madeByWriter(other / "real.txt"), madeByWriter(other / "prefs.json"),
                     madeByWriter(other / "backup.txt"), "real.txt.000000"};
        put(other / leftovers.back(), "half a save\n");
        DirFileStore second(data.string(), OwnFiles());
        EXPECT_NE(second.Claim(), "");
        for (const std::string& n : leftovers) EXPECT_TRUE(fs::exists(other / n)) << "held by another copy: " << n;
    }
    DirFileStore store(data.string(), OwnFiles());
    testing::internal::CaptureStderr();
    EXPECT_EQ(store.Claim(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    for (const std::string& n : leftovers) EXPECT_FALSE(fs::exists(other / n)) << n;
    for (const std::string& n : kept) EXPECT_TRUE(fs::is_regular_file(other / n)) << n;
    EXPECT_EQ(f.Slurp("other/real.txt"), "the player's\n");
    EXPECT_TRUE(fs::is_directory(other / "real.txt.Zz9Zz9"));
    EXPECT_TRUE(fs::is_symlink(other / "real.txt.Lk1Lk1"));
    EXPECT_TRUE(fs::is_symlink(data / kSave));
}

TEST(DataFolder, CopiesAndRewritesKeepThePrivateModeOfTheirSource) {
    struct Case {
        const char* name;
        bool linked;  // the save is a link to the private file
    } cases[] = {{"plain", false}, {"linked", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder f(std::string("modes_") + c.name);
        const fs::path real = c.linked ? f.dir / "elsewhere.txt" : f.dir / kSave;
        std::ofstream(real, std::ios::binary) << "1\n1\ngarbage\n";
        ::chmod(real.c_str(), 0600);
        if (c.linked) fs::create_symlink(real, f.dir / kSave);
        {
            Sim s;
            DirFileStore store(f.dir.string(), OwnFiles());
            s.rt.files = &store;
            testing::internal::CaptureStderr();
            LoadGame(s.rt);  // damaged: a copy is kept, the file rewritten
            s.rt.g.skinunlocked[5] = 1;
            SaveGame(s.rt);  // the good file becomes the backup
            s.rt.g.skinunlocked[6] = 1;
            SaveGame(s.rt);
            std::string said = testing::internal::GetCapturedStderr();
            ASSERT_NE(said.find("was kept as"), std::string::npos) << said;
        }
        EXPECT_EQ(f.Slurp(kSave + ".damaged-1"), "1\n1\ngarbage\n");
        EXPECT_EQ(f.Mode(kSave + ".damaged-1"), 0600u);
        EXPECT_EQ(f.Mode(kSave), 0600u);
        ASSERT_TRUE(fs::exists(f.dir / (kSave + ".bak")));
        EXPECT_EQ(f.Mode(kSave + ".bak"), 0600u);
    }
    // Run by root (a system service, a shared machine's admin), a player's
    // file keeps its owner in its copies too.
    if (::geteuid() == 0) {
        TempFolder f("owner");
        f.Put(kSave, "1\n1\ngarbage\n");
        ASSERT_EQ(::chown((f.dir / kSave).c_str(), 4242, 4343), 0);
        ::chmod((f.dir / kSave).c_str(), 0600);
        {
            Sim s;
            DirFileStore store(f.dir.string(), OwnFiles());
            s.rt.files = &store;
            testing::internal::CaptureStderr();
            LoadGame(s.rt);
            SaveGame(s.rt);
            testing::internal::GetCapturedStderr();
        }
        for (const std::string& n : {kSave, kSave + ".damaged-1"}) {
            struct stat st {};
            ASSERT_EQ(::stat((f.dir / n).c_str(), &st), 0) << n;
            EXPECT_EQ(st.st_uid, 4242u) << n;
            EXPECT_EQ(st.st_gid, 4343u) << n;
            EXPECT_EQ(st.st_mode & 07777, 0600u) << n;
        }
    }
    // A new file that copies nothing is readable as before.
    TempFolder f("modes_new");
    DirFileStore store(f.dir.string(), OwnFiles());
    ASSERT_TRUE(store.Write(kSettingsFile, "{}\n"));
    EXPECT_EQ(f.Mode(kSettingsFile), 0644u);
}

TEST(DataFolder, AFolderRemovedMidRunIsTakenAgainBeforeTheNextWrite) {
    // This copy writes again after the folder went: the lock is back, and a
    // copy started afterwards is told the folder is in use.
    {
        TempFolder f("relock");
        DirFileStore store(f.dir.string(), OwnFiles());
        ASSERT_EQ(store.Claim(), "");
        fs::remove_all(f.dir);
        std::string error;
        ASSERT_TRUE(store.Write(kSave, "progress\n", error)) << error;
        EXPECT_TRUE(fs::exists(f.dir / DirFileStore::kLockFile));
        DirFileStore later(f.dir.string(), OwnFiles());
        EXPECT_NE(later.Claim().find("another copy of Tiltfeather is using"), std::string::npos);
        ASSERT_TRUE(store.Write(kSave, "more progress\n", error)) << error;
        EXPECT_EQ(f.Slurp(kSave), "more progress\n");
    }
    // A copy started while the folder was gone took it: this one stops writing.
    {
        TempFolder f("relock_lost");
        DirFileStore store(f.dir.string(), OwnFiles());
        ASSERT_EQ(store.Claim(), "");
        fs::remove_all(f.dir);
        DirFileStore later(f.dir.string(), OwnFiles());
        ASSERT_EQ(later.Claim(), "");
        ASSERT_TRUE(later.Write(kSave, "the later copy's\n"));
        std::string error;
        EXPECT_FALSE(store.Write(kSave, "progress\n", error));
        EXPECT_NE(error.find("another copy of Tiltfeather is using"), std::string::npos) << error;
        EXPECT_EQ(f.Slurp(kSave), "the later copy's\n");
    }
}
