// settings.json in the run's file store: first start, a good file, damaged
// files kept aside and replaced by the defaults, and the save file left alone.
#include <nlohmann/json.hpp>

#include "core/settings_file.h"
#include "core/settings_store.h"
#include "core/vk.h"
#include "roster/save.h"
#include "sim.h"

namespace {
const std::string kDamagedCopy = std::string(kSettingsFile) + ".damaged";

std::string Said(Sim& s) {
    testing::internal::CaptureStderr();
    LoadSettings(s.rt);
    return testing::internal::GetCapturedStderr();
}
}  // namespace

TEST(SettingsStore, AFirstStartHasTheDefaultsAndWritesNothing) {
    Sim s;
    s.rt.settings.vsync = false;
    EXPECT_EQ(Said(s), "");
    EXPECT_EQ(s.rt.settings, Settings{});
    EXPECT_FALSE(s.files.Read(kSettingsFile));
}

TEST(SettingsStore, AGoodFileIsUsedAndWrittenBackWithItsUnknownKeys) {
    Sim s;
    s.files.Write(kSettingsFile, R"({"screen_shake": "off", "bindings": {"flap": "SPACE"}, "colour": "teal"})");
    EXPECT_EQ(Said(s), "");
    EXPECT_EQ(s.rt.settings.screenShake, ShakeLevel::Off);
    EXPECT_EQ(s.rt.settings.bindings.up, vk::Space);
    s.rt.settings.volume.effects = 40;
    SaveSettings(s.rt);
    auto j = nlohmann::json::parse(*s.files.Read(kSettingsFile));
    EXPECT_EQ(j["colour"], "teal");
    EXPECT_EQ(j["effects_volume"], 40);
    EXPECT_EQ(j["screen_shake"], "off");
}

TEST(SettingsStore, ADamagedFileIsKeptAsideAndReplacedByTheDefaults) {
    for (const char* text : {"{\"vsync\": \"yes\"}", "not json at all", "{\"master_volume\": 300}", "[]"}) {
        Sim s;
        s.rt.g.skinunlocked[9] = 1;
        SaveGame(s.rt);
        const std::string save = *s.files.Read(kSaveFile);
        s.files.Write(kSettingsFile, text);
        s.rt.settings.fullscreen = false;
        std::string said = Said(s);
        EXPECT_NE(said.find("the settings file (memory)/settings.json is damaged ("), std::string::npos) << said;
        EXPECT_NE(said.find("kept as (memory)/settings.json.damaged"), std::string::npos) << said;
        EXPECT_NE(said.find("the default settings are used"), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << "one line: " << said;
        EXPECT_EQ(s.rt.settings, Settings{}) << text;
        EXPECT_EQ(*s.files.Read(kDamagedCopy), text);
        SettingsRead now = ParseSettings(*s.files.Read(kSettingsFile));
        EXPECT_TRUE(now.ok && now.settings == Settings{}) << "the defaults take the file's place";
        EXPECT_EQ(*s.files.Read(kSaveFile), save) << "the save file is not touched";
        EXPECT_EQ(Said(s), "") << "reported once: the next start finds the defaults";
    }
}
