#pragma once
#include <string>

struct Runtime;

// What a run knows about its settings file besides the settings.
struct SettingsFileState {
    std::string kept;     // the keys of the file the game does not know (JSON), written back
    std::string blocked;  // not empty: this run does not write the file (why)
    bool failing = false; // the last write failed (said once)
    bool unsaved = false; // changed since the last write (the settings screen writes on leaving)
};

// Reads settings.json from the run's file store. A missing file gives the
// defaults; a damaged one is reported in one line, kept aside as
// settings.json.damaged-N and replaced by the defaults; one that cannot be
// read is reported and left alone, and the defaults are used.
void LoadSettings(Runtime& rt);

// Starts from the settings in `text` (the --settings file); false with the
// reason when they are damaged.
bool UseSettingsText(Runtime& rt, const std::string& text, std::string& error);

// Writes the settings as they stand, durably, keeping the file's unknown keys.
void SaveSettings(Runtime& rt);
// Writes them if they changed since the last write (at the end of a run).
void SaveSettingsIfChanged(Runtime& rt);
