// The save file in the situations where players lose progress: a file that
// cannot be read, a disk that goes away, a lost file with its backup, a link,
// something else in the file's place, two copies of the game. In every one
// the run's progress must survive, in memory and, where it can be written,
// on the disk.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <regex>
#include <sstream>

#include "match/game.h"
#include "player/lives.h"
#include "roster/save.h"
#include "roster/save_format.h"
#include "sim.h"

namespace fs = std::filesystem;

// What the durable write asks of the file system, heard while a test listens:
// each flush with what it flushed (a file, named with its size, or a folder)
// and each rename. These stand in front of the C library's own for the whole
// test binary, and only pass the calls on while no test listens.
namespace {
std::vector<std::string>* gHeard = nullptr;

template <class F>
F Real(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

void HearFlush(int fd) {
    struct stat st {};
    if (!gHeard || ::fstat(fd, &st) != 0) return;
    std::error_code ec;
    const std::string name = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec).filename().string();
    gHeard->push_back(S_ISDIR(st.st_mode) ? "flush folder " + name
                                          : "flush file " + name + " " + std::to_string(st.st_size));
}
}  // namespace

extern "C" int fsync(int fd) {
    HearFlush(fd);
    static const auto real = Real<int (*)(int)>("fsync");
    return real(fd);
}

extern "C" int fdatasync(int fd) {
    HearFlush(fd);
    static const auto real = Real<int (*)(int)>("fdatasync");
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
    if (gHeard)
        gHeard->push_back("rename " + fs::path(from).filename().string() + " " + fs::path(to).filename().string());
    static const auto real = Real<int (*)(const char*, const char*)>("rename");
    return real(from, to);
}

namespace {
const std::string kSave = kSaveFile;
const std::string kBak = kSave + ".bak";

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
void Put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary | std::ios::trunc) << text; }

// A save with characters 0, 1 and 3 unlocked and character 2 beaten.
std::string EarlierProgress() {
    Globals g;
    StartGame(g);
    g.skinunlocked[3] = 1;
    g.charbeat[2] = 1;
    return FormatSave(g);
}

// A data folder of its own for each case.
struct Folder {
    fs::path dir;
    std::unique_ptr<DirFileStore> otherCopy;  // a second copy of the game holding the folder
    explicit Folder(const std::string& name) {
        dir = fs::temp_directory_path() / ("tiltfeather_saves_" + name + "_" + std::to_string(::getpid()));
        Clean();
        fs::create_directories(dir);
    }
    ~Folder() { Clean(); }
    void Clean() {
        std::error_code ec;
        if (fs::exists(dir, ec))
            for (auto& e : fs::recursive_directory_iterator(dir, ec)) ::chmod(e.path().c_str(), 0755);
        fs::remove_all(dir, ec);
    }
    fs::path Save() const { return dir / kSave; }
    // Temporary files a write left behind (the name of the file it replaces and six more characters).
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> out;
        for (auto& e : fs::recursive_directory_iterator(dir)) {
            std::string n = e.path().filename().string();
            auto dot = n.rfind('.');
            if (dot != std::string::npos && n.size() - dot == 7 && n.compare(dot, 4, ".bak") != 0 &&
                n.find("damaged") == std::string::npos)
                out.push_back(n);
        }
        return out;
    }
};

// One run of the game on a folder: the title's load, a match whose
// tournament is won after character 9 was unlocked, and the next match.
struct GameRun {
    Sim s;
    DirFileStore store;
    std::string said;  // what the run wrote on the terminal
    explicit GameRun(const fs::path& dir) : store(dir.string()) { s.rt.files = &store; }

    void Play(const std::function<void()>& afterTitle = {}) {
        testing::internal::CaptureStderr();
        LoadGame(s.rt);
        if (afterTitle) afterTitle();
        s.Enter("Room1");
        s.Step(3);
        s.rt.g.skinunlocked[9] = 1;
        Win(*s.GameObj());
        s.Step(2);
        s.Enter("Room1");
        s.Step(2);
        said = testing::internal::GetCapturedStderr();
    }
    void NextMatch() {
        testing::internal::CaptureStderr();
        s.Enter("Room1");
        s.Step(2);
        said += testing::internal::GetCapturedStderr();
    }
    const Globals& G() const { return s.rt.g; }
};

// What a fresh run finds in the folder.
Globals Reload(const fs::path& dir) {
    GameRun r(dir);
    testing::internal::CaptureStderr();
    LoadGame(r.s.rt);
    testing::internal::GetCapturedStderr();
    return r.G();
}

struct Situation {
    const char* name;
    // Makes the folder's state; returns a reason to skip the case, or "".
    std::function<std::string(Folder&)> prepare;
    bool earlierProgressLoads;  // the prepared progress is in memory after the title's load
    const char* says;           // part of what the run says ("" : nothing in particular)
    bool fileTakesProgress;     // afterwards the folder holds the run's progress
    std::function<void(Folder&, GameRun&)> check;  // what else must hold afterwards
    std::function<void(Folder&)> afterTitle;   // what happens during the run
};

// A file no one can read, where chmod still can make one.
std::string MakeUnreadable(Folder& f) {
    Put(f.Save(), EarlierProgress());
    ::chmod(f.Save().c_str(), 0);
    int fd = ::open(f.Save().c_str(), O_RDONLY);
    if (fd < 0) return "";
    ::close(fd);
    // Running as root, chmod does not stop reads: a link to itself cannot be read either.
    std::printf("[ note ] chmod 000 does not stop reads here (root); a link loop stands in\n");
    fs::remove(f.Save());
    fs::create_symlink(kSave, f.Save());
    return "";
}
}  // namespace

TEST(SaveSituations, NothingIsLost) {
    const std::string good = EarlierProgress();
    const Situation cases[] = {
        {"first start", [](Folder&) { return std::string(); }, false, "", true, nullptr, nullptr},
        {"earlier progress", [&](Folder& f) { Put(f.Save(), good); return std::string(); }, true, "", true,
         [&](Folder& f, GameRun&) { EXPECT_EQ(Slurp(f.dir / kBak), good) << "the replaced good file is the backup"; },
         nullptr},
        {"unreadable file", MakeUnreadable, false, "cannot read the save file", false,
         [&](Folder& f, GameRun&) {
             std::error_code ec;
             if (fs::is_symlink(fs::symlink_status(f.Save(), ec))) {
                 EXPECT_EQ(fs::read_symlink(f.Save()), kSave) << "the loop is left as it is";
             } else {
                 ::chmod(f.Save().c_str(), 0644);
                 EXPECT_EQ(Slurp(f.Save()), good) << "the unreadable file is never written over";
             }
         },
         nullptr},
        {"folder in its place", [](Folder& f) { fs::create_directory(f.Save()); return std::string(); }, false,
         "not a regular file: a folder", false,
         [](Folder& f, GameRun&) { EXPECT_TRUE(fs::is_directory(f.Save())); }, nullptr},
        {"named pipe in its place", [](Folder& f) { ::mkfifo(f.Save().c_str(), 0644); return std::string(); }, false,
         "a named pipe", false, [](Folder& f, GameRun&) { EXPECT_TRUE(fs::is_fifo(f.Save())); }, nullptr},
        {"link to /dev/zero", [](Folder& f) { fs::create_symlink("/dev/zero", f.Save()); return std::string(); },
         false, "a device", false,
         [](Folder& f, GameRun&) { EXPECT_EQ(fs::read_symlink(f.Save()), "/dev/zero"); }, nullptr},
        {"huge file",
         [](Folder& f) {
             Put(f.Save(), std::string(200 * 1024, '1'));
             return std::string();
         },
         false, "larger than 64 KB", false,
         [](Folder& f, GameRun&) { EXPECT_EQ(fs::file_size(f.Save()), 200u * 1024) << "left as it is"; }, nullptr},
        {"lost file, backup there",
         [&](Folder& f) {
             Put(f.dir / kBak, good);
             return std::string();
         },
         true, "progress was restored from its backup", true, nullptr, nullptr},
        {"unreadable file, backup there",
         [&](Folder& f) {
             fs::create_directory(f.Save());
             Put(f.dir / kBak, good);
             return std::string();
         },
         true, "progress was taken from its backup", false,
         [&](Folder& f, GameRun&) {
             EXPECT_TRUE(fs::is_directory(f.Save()));
             EXPECT_EQ(Slurp(f.dir / kBak), good) << "the backup is left as it was";
         },
         nullptr},
        {"save is a link",
         [&](Folder& f) {
             fs::create_directories(f.dir / "elsewhere");
             Put(f.dir / "elsewhere/real.txt", good);
             fs::create_symlink("elsewhere/real.txt", f.Save());
             return std::string();
         },
         true, "", true,
         [](Folder& f, GameRun&) {
             ASSERT_TRUE(fs::is_symlink(fs::symlink_status(f.Save()))) << "the link stays";
             EXPECT_EQ(fs::read_symlink(f.Save()), "elsewhere/real.txt");
             std::string t = Slurp(f.dir / "elsewhere/real.txt");
             EXPECT_TRUE(Globals::Set(ParseSave(t).value[9])) << "written through to the target";
         },
         nullptr},
        {"drive goes away, then comes back",
         [&](Folder& f) {
             fs::create_directories(f.dir / "drive");
             Put(f.dir / "drive/save.txt", good);
             fs::create_symlink("drive/save.txt", f.Save());
             return std::string();
         },
         true, "progress is kept in memory for the rest of this run", true,
         [](Folder& f, GameRun& r) {
             // Until the drive is back, every match start keeps what memory holds.
             r.NextMatch();
             EXPECT_TRUE(Globals::Set(r.G().skinunlocked[9]));
             fs::rename(f.dir / "drive.gone", f.dir / "drive");
             r.NextMatch();
             EXPECT_NE(r.said.find("is written again"), std::string::npos) << r.said;
         },
         [](Folder& f) { fs::rename(f.dir / "drive", f.dir / "drive.gone"); }},
        {"another copy running",
         [&](Folder& f) {
             Put(f.Save(), good);
             f.otherCopy = std::make_unique<DirFileStore>(f.dir.string());
             EXPECT_EQ(f.otherCopy->Claim(), "");
             return std::string();
         },
         true, "another copy of Tiltfeather is using", false,
         [&](Folder& f, GameRun&) {
             EXPECT_EQ(Slurp(f.Save()), good) << "the second copy writes nothing";
             f.otherCopy.reset();
             GameRun next(f.dir);
             next.Play();
             EXPECT_EQ(next.said.find("another copy"), std::string::npos) << "the folder is free again";
             EXPECT_TRUE(Globals::Set(ParseSave(Slurp(f.Save())).value[9]));
         },
         nullptr},
    };
    for (const Situation& c : cases) {
        SCOPED_TRACE(c.name);
        Folder f(std::to_string(&c - cases));
        std::string skip = c.prepare(f);
        if (!skip.empty()) {
            std::printf("[ skip ] %s: %s\n", c.name, skip.c_str());
            continue;
        }
        GameRun r(f.dir);
        r.Play([&] {
            if (c.afterTitle) c.afterTitle(f);
        });
        // The run's progress is never lost in memory: the won tournament and
        // the unlock survive the reload at the victory and the next match.
        EXPECT_TRUE(Globals::Set(r.G().skinunlocked[9]));
        EXPECT_TRUE(Globals::Set(r.G().charbeat[0]));
        EXPECT_EQ(Globals::Set(r.G().skinunlocked[3]), c.earlierProgressLoads);
        EXPECT_EQ(r.G().charactersbeaten, c.earlierProgressLoads ? 2 : 1);
        if (*c.says) {
            EXPECT_NE(r.said.find(c.says), std::string::npos) << r.said;
        }
        if (c.check) c.check(f, r);
        if (c.fileTakesProgress) {
            Globals after = Reload(f.dir);
            EXPECT_TRUE(Globals::Set(after.skinunlocked[9])) << "the progress is on the disk";
            EXPECT_TRUE(Globals::Set(after.charbeat[0]));
            EXPECT_EQ(Globals::Set(after.skinunlocked[3]), c.earlierProgressLoads);
        }
        EXPECT_TRUE(f.Leftovers().empty()) << f.Leftovers().front();
    }
}

TEST(SaveSituations, FailedWriteLeavesNoTemporaryFileAndTheOldFile) {
    Folder f("efbig");
    Put(f.Save(), "old\n");
    DirFileStore store(f.dir.string());
    // A write that fails halfway: the file size limit stops it after the
    // temporary file was made (it holds for root too).
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tiny = old;
    tiny.rlim_cur = 8;
    ::setrlimit(RLIMIT_FSIZE, &tiny);
    std::string error;
    bool ok = store.Write(kSave, std::string(100, '1'), error);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
    EXPECT_EQ(Slurp(f.Save()), "old\n");
    EXPECT_TRUE(f.Leftovers().empty()) << f.Leftovers().front();
}

TEST(SaveSituations, DamagedFilesAreKeptAsideNumbered) {
    Folder f("damaged");
    std::vector<std::string> damaged;
    for (int incident = 1; incident <= 7; ++incident) {
        damaged.push_back("1\n1\nbroken " + std::to_string(incident) + "\n");
        Put(f.Save(), damaged.back());
        GameRun r(f.dir);
        r.s.rt.g.skinunlocked[7] = 1;
        testing::internal::CaptureStderr();
        LoadGame(r.s.rt);
        LoadGame(r.s.rt);  // read again before anything replaced it: kept once
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(Globals::Set(r.G().skinunlocked[7])) << "an unreadable value keeps what memory held";
        std::string kept = kSave + ".damaged-" + std::to_string(incident);
        EXPECT_NE(said.find("a copy of it was kept as " + (f.dir / kept).string()), std::string::npos) << said;
        EXPECT_EQ(Slurp(f.dir / kept), damaged.back());
        SaveGame(r.s.rt);
    }
    // The five newest incidents are kept, each in its own copy.
    for (int incident = 1; incident <= 7; ++incident) {
        fs::path p = f.dir / (kSave + ".damaged-" + std::to_string(incident));
        if (incident <= 2) {
            EXPECT_FALSE(fs::exists(p)) << incident;
        } else {
            EXPECT_EQ(Slurp(p), damaged[size_t(incident - 1)]) << incident;
        }
    }
}

TEST(SaveSituations, DamagedFileThatCannotBeKeptIsNotReplaced) {
    Sim s;
    s.files.Write(kSave, "1\n1\ngarbage\n");
    s.files.failWrite = [](const std::string& name) { return name.find("damaged") != std::string::npos; };
    testing::internal::CaptureStderr();
    LoadGame(s.rt);
    s.rt.g.skinunlocked[9] = 1;
    SaveGame(s.rt);
    LoadGame(s.rt);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("a copy of it could not be kept"), std::string::npos) << said;
    EXPECT_EQ(said.find("was kept as"), std::string::npos) << "no claim of a copy that is not there";
    EXPECT_EQ(s.files.Text(kSave), "1\n1\ngarbage\n");
    EXPECT_TRUE(Globals::Set(s.rt.g.skinunlocked[9]));
}

TEST(SaveSituations, DamagedFileTakesTheMissingValuesFromTheBackup) {
    Sim s;
    std::string good = EarlierProgress();
    s.files.Write(kBak, good);
    s.files.Write(kSave, good.substr(0, good.find('\n') + 1) + "x\n");
    testing::internal::CaptureStderr();
    LoadGame(s.rt);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("those values were taken from its backup"), std::string::npos) << said;
    EXPECT_TRUE(Globals::Set(s.rt.g.skinunlocked[3]));
    EXPECT_EQ(s.rt.g.charactersbeaten, 1);
}

TEST(SaveSituations, ExtremeValuesReadBackExactly) {
    const double big = std::numeric_limits<double>::max();
    struct Value {
        double in, back;
    } values[] = {
        {0, 0},
        {1, 1},
        {0.7, 0.7},
        {0.1, 0.1},
        {1.0 / 3, 1.0 / 3},
        {-0.0, -0.0},
        {big, big},
        {-big, -big},
        {std::numeric_limits<double>::min(), std::numeric_limits<double>::min()},
        {std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::denorm_min()},
        {9007199254740993.0, 9007199254740993.0},
        {1e22, 1e22},
        // What the file cannot hold is clamped, keeping the flag's meaning.
        {std::numeric_limits<double>::infinity(), big},
        {-std::numeric_limits<double>::infinity(), -big},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    Folder f("extreme");
    for (const Value& v : values) {
        SCOPED_TRACE(v.in);
        {
            GameRun w(f.dir);
            for (auto& u : w.s.rt.g.skinunlocked) u = v.in;
            w.s.rt.g.singleplayerheal = v.in;
            SaveGame(w.s.rt);
        }
        Globals g = Reload(f.dir);
        for (double u : g.skinunlocked) EXPECT_EQ(std::memcmp(&u, &v.back, sizeof u), 0) << u;
        EXPECT_EQ(std::memcmp(&g.singleplayerheal, &v.back, sizeof v.back), 0) << g.singleplayerheal;
    }
}

TEST(SaveSituations, SecondCopyWritesNothingEvenForADamagedFile) {
    Sim s;
    s.files.Write(kSave, "1\n1\ngarbage\n");
    s.files.heldElsewhere = "another copy of Tiltfeather is using (memory)";
    const int before = s.files.writes;
    testing::internal::CaptureStderr();
    LoadGame(s.rt);
    s.rt.g.skinunlocked[9] = 1;
    SaveGame(s.rt);
    DeleteGame(s.rt);
    s.rt.g.skinunlocked[9] = 1;
    SaveGame(s.rt);
    LoadGame(s.rt);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(s.files.writes, before) << said;
    EXPECT_TRUE(Globals::Set(s.rt.g.skinunlocked[9]));
    EXPECT_NE(said.find("it is left as it is"), std::string::npos) << said;
}

namespace {
// Listens to the file system's calls while it lives.
struct Listen {
    std::vector<std::string> heard;
    Listen() { gHeard = &heard; }
    ~Listen() { gHeard = nullptr; }
};

// Each write heard, as the three calls that make it durable: the temporary
// file beside the target flushed with all of its bytes, renamed over the
// target, then the folder flushed so that the rename outlives a power cut.
// The targets, in order; a failure for calls in any other order.
std::vector<std::string> DurableWrites(const std::vector<std::string>& heard, const std::string& folder,
                                       std::vector<long>* sizes = nullptr) {
    // "flush file <target>.XXXXXX <bytes>"
    static const std::regex flush(R"(flush file ((.+)\.[A-Za-z0-9]{6}) (\d+))");
    std::vector<std::string> targets;
    for (size_t i = 0; i < heard.size(); i += 3) {
        std::smatch m;
        const bool whole = i + 2 < heard.size() && std::regex_match(heard[i], m, flush) &&
                           heard[i + 1] == "rename " + m[1].str() + " " + m[2].str() &&
                           heard[i + 2] == "flush folder " + folder;
        EXPECT_TRUE(whole) << "from call " << i << " of " << testing::PrintToString(heard);
        if (!whole) break;
        targets.push_back(m[2]);
        if (sizes) sizes->push_back(std::stol(m[3]));
    }
    return targets;
}
}  // namespace

TEST(SaveSituations, AWriteIsFlushedThenRenamedThenItsFolderFlushed) {
    Folder f("order");
    Put(f.Save(), "old\n");
    DirFileStore store(f.dir.string());
    const std::string text = EarlierProgress();
    std::vector<long> sizes;
    {
        Listen l;
        std::string error;
        ASSERT_TRUE(store.Write(kSave, text, error)) << error;
        EXPECT_EQ(DurableWrites(l.heard, f.dir.filename().string(), &sizes), std::vector<std::string>{kSave});
    }
    EXPECT_EQ(sizes, std::vector<long>{long(text.size())}) << "every byte is written before the flush";
    EXPECT_EQ(Slurp(f.Save()), text);

    // A real run: the player's defeat saves, and the good file it replaces is kept as the backup first.
    GameRun run(f.dir);
    run.Play();
    Listen l;
    PlayerDie(*run.s.Player());
    EXPECT_EQ(DurableWrites(l.heard, f.dir.filename().string()), (std::vector<std::string>{kBak, kSave}));
}
