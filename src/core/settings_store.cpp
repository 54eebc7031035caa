#include "core/settings_store.h"

#include "core/damaged_copy.h"
#include "core/runtime.h"
#include "core/settings_file.h"
#include "core/write_outcomes.h"

namespace {
std::string Path(const Runtime& rt) { return rt.files->Where(kSettingsFile); }

void SettingsWritten(Runtime& rt, const WriteOutcome& o) {
    SettingsFileState& st = rt.settingsFile;
    if (o.ok) {
        if (st.failing) rt.Tell("the settings file " + Path(rt) + " is written again");
        st.failing = false;
        return;
    }
    if (!st.failing)
        rt.Tell("cannot write the settings file " + Path(rt) + " (" + o.error + "); the settings are kept for this run only");
    st.failing = true;
}

const std::string kDefaultsUsed = "the default settings are used";

// Whether this run may write the file. The folder is claimed on the first
// write (as the save file does), so that a run that writes nothing leaves no
// trace; a second copy of the game on the same folder writes no settings.
bool Claimed(Runtime& rt) {
    SettingsFileState& st = rt.settingsFile;
    if (st.blocked.empty()) st.blocked = rt.files->Claim();
    return st.blocked.empty();
}
}  // namespace

void LoadSettings(Runtime& rt) {
    SettingsFileState& st = rt.settingsFile;
    rt.settings = Settings{};
    st.kept.clear();
    st.blocked.clear();
    FileRead f = rt.files->Read(kSettingsFile);
    if (f.Missing()) return;  // a first start: the defaults
    if (!f.Ok()) {
        // Never written over: the player may mend whatever keeps it from being read.
        st.blocked = "the settings file cannot be read";
        rt.Tell("cannot read the settings file " + Path(rt) + " (" + f.error + "); it is left as it is, and " +
            kDefaultsUsed + " for this run");
        return;
    }
    SettingsRead r = ParseSettings(f.text);
    if (r.ok) {
        rt.settings = r.settings;
        st.kept = r.kept;
        return;
    }
    const std::string head = "the settings file " + Path(rt) + " is damaged (" + r.error + ")";
    if (!Claimed(rt)) {
        rt.Tell(head + "; it is left as it is, and " + kDefaultsUsed);
        return;
    }
    std::string kept, error;
    if (!KeepDamagedCopy(*rt.files, kSettingsFile, f.text, kept, error)) {
        st.blocked = "the damaged settings file could not be kept aside";
        rt.Tell(head + "; a copy of it could not be kept (" + error + "), so it is left as it is, and " + kDefaultsUsed +
            " for this run");
        return;
    }
    rt.Tell(head + "; a copy of it was kept as " + rt.files->Where(kept) + ", and " + kDefaultsUsed);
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
    rt.settingsFile.blocked.clear();
    return true;
}

void SaveSettingsIfChanged(Runtime& rt) {
    if (rt.settingsFile.unsaved) SaveSettings(rt);
}

void SaveSettings(Runtime& rt) {
    SettingsFileState& st = rt.settingsFile;
    st.unsaved = false;
    if (!Claimed(rt)) return;
    WatchWrites(rt, kSettingsFile, &SettingsWritten);
    std::string text = FormatSettings(rt.settings, st.kept);
    if (rt.files->WriteLater(kSettingsFile, text)) return;
    WriteOutcome o{kSettingsFile, true, {}};
    o.ok = rt.files->Write(kSettingsFile, text, o.error);
    SettingsWritten(rt, o);
}
