#pragma once
#include <nlohmann/json.hpp>

struct MatchStats;
struct Runtime;
struct CharacterRecord;

// The trace's `stats`: each knight's counts in the match.
nlohmann::json StatsJson(const MatchStats& s);
// One character's records, as the trace's `records` shows them.
nlohmann::json RecordJson(const CharacterRecord& r);
// The trace's `records`: in the arena, each knight's character's records;
// elsewhere every character's with any; null when there are none to show.
nlohmann::json RecordsJson(Runtime& rt);
