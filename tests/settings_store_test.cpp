// settings.json in the run's file store: first start, a good file, damaged
// files kept aside and replaced by the defaults, and the save file left alone.
#include <nlohmann/json.hpp>

#include "core/settings_file.h"
#include "core/settings_store.h"
#include "core/vk.h"
#include "roster/save.h"
#include "sim.h"

namespace {
// The copy's name ends in a number that goes up with each damaged file, so this name fits just the
// first one in a store. The tests that use it start from a fresh Sim.
const std::string kDamagedCopy = std::string(kSettingsFile) + ".damaged-1";

// Runs the load itself and returns what it wrote to stderr, so a call changes the settings and
// perhaps the files even where the result is dropped. An empty string means the load had nothing
// to report. Googletest allows one stderr capture at a time, so don't call this between another
// CaptureStderr and its GetCapturedStderr.
std::string Said(Sim& s) {
    testing::internal::CaptureStderr();
    LoadSettings(s.rt);
    return testing::internal::GetCapturedStderr();
}
}  // namespace

TEST(SettingsStore, AFirstStartHasTheDefaultsAndWritesNothing) {
    Sim s;
    // Vsync is on by default, so turning it off first shows that the load puts the defaults in
    // place and doesn't just leave the settings as they were.
    s.rt.settings.vsync = false;
    EXPECT_EQ(Said(s), "");
    EXPECT_EQ(s.rt.settings, Settings{});
    EXPECT_FALSE(s.files.Has(kSettingsFile));
}

TEST(SettingsStore, AGoodFileIsUsedAndWrittenBackWithItsUnknownKeys) {
    Sim s;
    // The flap stands directly under "bindings", with no player named, and is read into player 1's
    // slot. "colour" is a key the settings don't know.
    s.files.Write(kSettingsFile, R"({"screen_shake": "off", "bindings": {"flap": "SPACE"}, "colour": "teal"})");
    EXPECT_EQ(Said(s), "");
    EXPECT_EQ(s.rt.settings.screenShake, ShakeLevel::Off);
    EXPECT_EQ(s.rt.settings.bindings[0].up, vk::Space);
    s.rt.settings.volume.effects = 40;
    SaveSettings(s.rt);
    auto j = nlohmann::json::parse(s.files.Text(kSettingsFile));
    EXPECT_EQ(j["colour"], "teal");
    EXPECT_EQ(j["effects_volume"], 40);
    EXPECT_EQ(j["screen_shake"], "off");
}

TEST(SettingsStore, ADamagedFileIsKeptAsideAndReplacedByTheDefaults) {
    // Four kinds of damage: a value of the wrong type, text that isn't JSON, a volume out of
    // range, and valid JSON that isn't an object.
    for (const char* text : {"{\"vsync\": \"yes\"}", "not json at all", "{\"master_volume\": 300}", "[]"}) {
        Sim s;
        s.rt.g.skinunlocked[9] = 1;
        SaveGame(s.rt);
        const std::string save = s.files.Text(kSaveFile);
        s.files.Write(kSettingsFile, text);
        s.rt.settings.fullscreen = false;
        std::string said = Said(s);
        EXPECT_NE(said.find("the settings file (memory)/settings.json is damaged ("), std::string::npos) << said;
        EXPECT_NE(said.find("kept as (memory)/settings.json.damaged-1"), std::string::npos) << said;
        EXPECT_NE(said.find("the default settings are used"), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << "one line: " << said;
        EXPECT_EQ(s.rt.settings, Settings{}) << text;
        EXPECT_EQ(s.files.Text(kDamagedCopy), text);
        // Reads the new file back through the parser, and checks ok too, so that a failed parse
        // can't pass on default values alone.
        SettingsRead now = ParseSettings(s.files.Text(kSettingsFile));
        EXPECT_TRUE(now.ok && now.settings == Settings{}) << "the defaults take the file's place";
        EXPECT_EQ(s.files.Text(kSaveFile), save) << "the save file is not touched";
        EXPECT_EQ(Said(s), "") << "reported once: the next start finds the defaults";
    }
}

TEST(SettingsStore, AFileThatCannotBeReadOrWrittenIsNeverWrittenOver) {
    {
        Sim s;
        s.files.unreadable[kSettingsFile] = "permission denied";
        std::string said = Said(s);
        EXPECT_EQ(said, "tiltfeather: cannot read the settings file (memory)/settings.json (permission denied); it is "
                        "left as it is, and the default settings are used for this run\n");
        // Counted after the load, so the comparison covers the save alone. Vsync is changed before
        // it, so there is something new to write.
        int writes = s.files.writes;
        s.rt.settings.vsync = false;
        SaveSettings(s.rt);
        EXPECT_EQ(s.files.writes, writes) << "no write over a file that could not be read";
    }
    {
        Sim s;
        s.files.Write(kSettingsFile, "{oops");
        // Fails writes to every name but the settings file's own. That file could still be
        // written, so finding "{oops" there later shows it was spared on purpose.
        s.files.failWrite = [](const std::string& name) { return name != kSettingsFile; };
        std::string said = Said(s);
        EXPECT_NE(said.find("a copy of it could not be kept (no space left on device), so it is left as it is"),
                  std::string::npos)
            << said;
        SaveSettings(s.rt);
        EXPECT_EQ(s.files.Text(kSettingsFile), "{oops") << "kept as it is when no copy could be made";
    }
    {
        Sim s;
        Said(s);
        // Now every write fails. Two saves follow, and the exact match below allows a single
        // message for both.
        s.files.failWrite = [](const std::string&) { return true; };
        testing::internal::CaptureStderr();
        SaveSettings(s.rt);
        SaveSettings(s.rt);
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, "tiltfeather: cannot write the settings file (memory)/settings.json (no space left on device); "
                        "the settings are kept for this run only\n")
            << "said once";
        // Writes work again, and the next save says so.
        s.files.failWrite = nullptr;
        testing::internal::CaptureStderr();
        SaveSettings(s.rt);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "tiltfeather: the settings file (memory)/settings.json is written again\n");
    }
}

TEST(SettingsStore, ASecondCopyOfTheGameWritesNoSettings) {
    Sim s;
    s.files.heldElsewhere = "another copy of Tiltfeather is using (memory)";
    s.files.Write(kSettingsFile, "[1]");
    // Counted before the load, so the comparison covers both the copy and defaults a damaged file
    // would otherwise bring and the later save.
    int writes = s.files.writes;
    std::string said = Said(s);
    EXPECT_NE(said.find("is damaged (not a JSON object); it is left as it is"), std::string::npos) << said;
    SaveSettings(s.rt);
    EXPECT_EQ(s.files.writes, writes);
    EXPECT_EQ(s.files.Text(kSettingsFile), "[1]");
}

TEST(SettingsStore, EachDamagedFileGetsItsOwnCopy) {
    Sim s;
    // Each load replaces the damaged text with the defaults, so the next round writes new damage.
    // The copies are numbered 1 to 3, and the first must still hold "{1" at the end.
    for (const char* text : {"{1", "{2", "{3"}) {
        s.files.Write(kSettingsFile, text);
        Said(s);
    }
    EXPECT_EQ(s.files.Text(std::string(kSettingsFile) + ".damaged-1"), "{1");
    EXPECT_EQ(s.files.Text(std::string(kSettingsFile) + ".damaged-3"), "{3");
}
