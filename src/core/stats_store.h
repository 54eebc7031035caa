#pragma once
#include <string>

#include "core/stats_file.h"

struct Runtime;

// What a run knows about its records file besides the records.
struct StatsFileState {
    std::string kept;     // the file's keys the game does not know (JSON), written back
    std::string blocked;  // not empty: this run does not write the file (why)
    bool failing = false; // the last write failed (said once)
};

// Reads stats.json from the run's file store, as settings.json is read: a
// missing file gives no records; a damaged one is reported in one line, kept
// aside as stats.json.damaged-N and started again; one that cannot be read is
// reported and left alone for this run.
void LoadRecords(Runtime& rt);
// Writes the records as they stand through the file store, keeping the
// file's unknown keys.
void SaveRecords(Runtime& rt);
