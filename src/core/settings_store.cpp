#include "core/settings_store.h"

#include <cstdio>

#include "core/runtime.h"
#include "core/settings_file.h"

namespace {
void Say(const std::string& line) { std::fprintf(stderr, "tiltfeather: %s\n", line.c_str()); }

std::string Path(const Runtime& rt, const std::string& name) { return rt.files->Where(name); }

const std::string kDamaged = std::string(kSettingsFile) + ".damaged";
}  // namespace

void LoadSettings(Runtime& rt) {
    SettingsFileState& st = rt.settingsFile;
    rt.settings = Settings{};
    st.kept.clear();
    auto text = rt.files->Read(kSettingsFile);
    if (!text) return;  // a first start: the defaults
    SettingsRead r = ParseSettings(*text);
    if (r.ok) {
        rt.settings = r.settings;
        st.kept = r.kept;
        return;
    }
    std::string head = "the settings file " + Path(rt, kSettingsFile) + " is damaged (" + r.error + ")";
    if (!rt.files->Copy(kSettingsFile, kDamaged)) {
        st.blocked = "the damaged settings file could not be kept aside";
        Say(head + "; a copy of it could not be kept, so it is left as it is, and the default settings are used");
        return;
    }
    Say(head + "; a copy of it was kept as " + Path(rt, kDamaged) + ", and the default settings are used");
    SaveSettings(rt);
}

bool UseSettingsText(Runtime& rt, const std::string& text, std::string& error) {
    SettingsRead r = ParseSettings(text);
    if (!r.ok) {
        error = r.error;
        return false;
    }
    rt.settings = r.settings;
    rt.settingsFile.kept = r.kept;
    return true;
}

void SaveSettings(Runtime& rt) {
    SettingsFileState& st = rt.settingsFile;
    if (!st.blocked.empty()) return;
    if (rt.files->Write(kSettingsFile, FormatSettings(rt.settings, st.kept))) {
        if (st.failing) Say("the settings file " + Path(rt, kSettingsFile) + " is written again");
        st.failing = false;
        return;
    }
    if (!st.failing) Say("cannot write the settings file " + Path(rt, kSettingsFile) + "; the settings are kept for this run only");
    st.failing = true;
}
