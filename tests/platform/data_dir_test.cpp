// The data folder's rule: the XDG rules, --data-dir, a headless run's
// memory, and no folder at all (never the current folder).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/platform_if.h"
#include "platform/data_dir.h"
#include "platform/options.h"

// The two variables go in as arguments, so the table can tell unset (nullptr) from empty without
// touching the process's environment. A given folder wins even when headless: "/d" with headless
// set expects "/d" and no memory store. Without one, headless expects memory whatever the
// variables hold. Otherwise an absolute XDG_DATA_HOME comes first, and "rel/data" is passed over
// for HOME's .local/share.
TEST(DataDir, TheFolderFollowsTheXdgRulesAndNeverTheCurrentFolder) {
    struct Case {
        const char* given;
        bool headless;
        const char* xdg;   // nullptr: not set
        const char* home;  // nullptr: not set
        const char* dir;   // "" : none
        bool inMemory;
        const char* problem;  // part of it; "" : none
    } cases[] = {
        {"", false, "/x/data", "/home/p", "/x/data/Tiltfeather/Tiltfeather", false, ""},
        {"", false, nullptr, "/home/p", "/home/p/.local/share/Tiltfeather/Tiltfeather", false, ""},
        {"", false, "", "/home/p", "/home/p/.local/share/Tiltfeather/Tiltfeather", false, ""},
        {"", false, "rel/data", "/home/p", "/home/p/.local/share/Tiltfeather/Tiltfeather", false, ""},
        {"", false, "./data", "/home/p", "/home/p/.local/share/Tiltfeather/Tiltfeather", false, ""},
        {"", false, "/x/data", nullptr, "/x/data/Tiltfeather/Tiltfeather", false, ""},
        {"", false, nullptr, nullptr, "", false, "(HOME is not set, and XDG_DATA_HOME is not set)"},
        {"", false, "rel", "", "", false, "(HOME is empty, and XDG_DATA_HOME is not an absolute path)"},
        {"", false, "", "relative/home", "", false, "(HOME is not an absolute path, and XDG_DATA_HOME is empty)"},
        {"mine", false, nullptr, nullptr, "mine", false, ""},
        {"/d", true, "/x", "/home/p", "/d", false, ""},
        {"", true, "/x", "/home/p", "", true, ""},
        {"", true, nullptr, nullptr, "", true, ""},
    };
    for (const Case& c : cases) {
        // A null pointer must not reach the string concatenation, and "(unset)" keeps such a case
        // apart from an empty value in the trace.
        SCOPED_TRACE(std::string(c.given) + " headless " + (c.headless ? "1" : "0") + " XDG_DATA_HOME=" +
                     (c.xdg ? c.xdg : "(unset)") + " HOME=" + (c.home ? c.home : "(unset)"));
        DataFolder f = ChooseDataFolder(c.given, c.headless, c.xdg, c.home);
        EXPECT_EQ(f.dir, c.dir);
        EXPECT_EQ(f.inMemory, c.inMemory);
        // A row's problem is only a fragment to find, but an empty one demands an empty message;
        // searching for "" would match anything.
        if (*c.problem) EXPECT_NE(f.problem.find(c.problem), std::string::npos) << f.problem;
        else EXPECT_EQ(f.problem, "");
    }
}

TEST(DataDir, WithoutAFolderTheStoreRefusesItsClaimAndTheHelpTellsTheRule) {
    DataFolder none = ChooseDataFolder("", false, nullptr, nullptr);
    std::unique_ptr<FileStore> store = OpenDataFolder(none);
    // Claim answers with the reason itself, so the text the folder rule produced must come through
    // the store unchanged.
    EXPECT_EQ(store->Claim(), none.problem) << "the game then plays as a second copy does";
    EXPECT_TRUE(store->Read("settings.json").Missing());
    EXPECT_NE(UsageText().find(DataFolderHelp()), std::string::npos);
    EXPECT_NE(DataFolderHelp().find("empty or relative"), std::string::npos);
}

// A folder of the rule that cannot be made (a file where a folder must be,
// a name too long) is no folder: the game says why and plays without saving.
TEST(DataDir, AFolderThatCannotBeMadeIsAProblemNotTheCurrentFolder) {
    namespace fs = std::filesystem;
    const fs::path d = fs::temp_directory_path() / ("tiltfeather_datadir_" + std::to_string(::getpid()));
    // A process id can come round again, so leftovers under the same name go first.
    fs::remove_all(d);
    fs::create_directories(d);
    std::ofstream(d / "a-file") << "not a folder\n";
    // 300 characters is over the 255-byte limit that common Linux file systems put on one name.
    const std::string tooLong = (d / std::string(300, 'x')).string();
    for (const std::string& xdg : {(d / "a-file").string(), tooLong}) {
        SCOPED_TRACE(xdg.substr(0, 80));
        ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
        ::setenv("HOME", d.c_str(), 1);
        // This overload takes no variables, so it is the setenv calls above that steer it. HOME is
        // a usable folder here, yet the expected result is a problem, not a fall back to it.
        DataFolder f = ChooseDataFolder("", false);
        EXPECT_EQ(f.dir, "");
        // rfind from position 0 matches only at the start; what follows the bracket is left open.
        EXPECT_EQ(f.problem.rfind("cannot make the data folder " + xdg + "/Tiltfeather/Tiltfeather (", 0), 0u)
            << f.problem;
    }
    ::setenv("XDG_DATA_HOME", (d / "data").c_str(), 1);
    // Nothing has made "data" yet, so the call has to create the whole chain of folders.
    DataFolder made = ChooseDataFolder("", false);
    EXPECT_EQ(made.dir, (d / "data/Tiltfeather/Tiltfeather").string());
    EXPECT_TRUE(fs::is_directory(made.dir));
    fs::remove_all(d);
}
