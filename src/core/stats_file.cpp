/*
 * Reads, updates and writes the characters' records as JSON. ParseRecords checks the text and also
 * keeps the whole document as a string; FormatRecords lays the records over that string, so keys
 * this code does not know survive a rewrite. AddMatch folds one match into a record between the
 * two. Reading and writing walk the same two field tables, so a key added there is handled in both
 * directions.
 */
#include "core/stats_file.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "core/strict_json.h"

using nlohmann::json;

namespace {
constexpr long long kFramesPerSecond = 60;
constexpr size_t kMaxNameBytes = 64;  // a character's name in the file

struct Field {
    const char* key;
    long long KnightCounts::*member;
};
const Field kCountFields[] = {
    {"frames", &KnightCounts::frames},         {"unhorsed", &KnightCounts::unhorsed},
    {"eggs", &KnightCounts::eggs},             {"lives_joust", &KnightCounts::livesJoust},
    {"lives_lava", &KnightCounts::livesLava},  {"heal_eggs", &KnightCounts::healEggs},
    {"abilities", &KnightCounts::abilities},   {"teams", &KnightCounts::teams},
};
// The field's own upper bound is checked on reading, so furthest_team stops at kTeamsInTournament
// while the others may reach kMaxCount.
struct RecordField {
    const char* key;
    long long CharacterRecord::*member;
    long long most;
};
const RecordField kRecordFields[] = {
    {"played", &CharacterRecord::played, kMaxCount},
    {"won", &CharacterRecord::won, kMaxCount},
    {"furthest_team", &CharacterRecord::furthestTeam, kTeamsInTournament},
    {"fastest_victory", &CharacterRecord::fastestVictory, kMaxCount},
    {"most_unhorsed", &CharacterRecord::mostUnhorsed, kMaxCount},
};

bool ReadWhole(const json& obj, const char* key, long long most, long long& out, const std::string& where,
               std::string& error) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;  // left out: none yet
    if (!StrictWholeIn(*it, 0, most, out)) {
        error = where + "\"" + key + "\" is not a whole number from 0 to " + std::to_string(most);
        return false;
    }
    return true;
}

bool ReadCharacter(const std::string& name, const json& v, CharacterRecord& rec, std::string& error) {
    const std::string where = "the character \"" + name + "\": ";
    if (!v.is_object()) {
        error = where + "not an object";
        return false;
    }
    for (const RecordField& f : kRecordFields)
        if (!ReadWhole(v, f.key, f.most, rec.*f.member, where, error)) return false;
    if (auto t = v.find("totals"); t != v.end()) {
        if (!t->is_object()) {
            error = where + "\"totals\" is not an object";
            return false;
        }
        for (const Field& f : kCountFields)
            if (!ReadWhole(*t, f.key, kMaxCount, rec.totals.*f.member, where + "totals ", error)) return false;
    }
    // Compared only after the table loop, when both numbers have been read.
    if (rec.won > rec.played) {
        error = where + "more matches won than played";
        return false;
    }
    return true;
}
}  // namespace

RecordsRead ParseRecords(std::string_view text) {
    RecordsRead r;
    json j;
    if (!ParseStrictJson(text, j, r.error)) return r;
    if (!j.is_object()) {
        r.error = "not a JSON object";
        return r;
    }
    // Filled apart and moved into the result only after every character has passed, so a failed
    // read hands back no half-read records.
    Records recs;
    if (auto c = j.find("characters"); c != j.end()) {
        if (!c->is_object()) {
            r.error = "\"characters\" is not an object";
            return r;
        }
        for (auto it = c->begin(); it != c->end(); ++it) {
            if (it.key().empty() || it.key().size() > kMaxNameBytes) {
                r.error = "a character's name is empty or longer than " + std::to_string(kMaxNameBytes) + " bytes";
                return r;
            }
            if (!ReadCharacter(it.key(), it.value(), recs.characters[it.key()], r.error)) return r;
        }
    }
    r.ok = true;
    r.records = std::move(recs);
    r.kept = j.dump();
    return r;
}

std::string FormatRecords(const Records& r, const std::string& kept) {
    json j = json::object();
    // Kept text that is empty or does not parse to an object simply means starting from an empty
    // one.
    if (!kept.empty()) {
        json k = json::parse(kept, nullptr, false);
        if (k.is_object()) j = std::move(k);
    }
    // Indexing a missing key creates a null, which is not an object, so this covers both an absent
    // and a wrongly typed entry. The same holds for each character and its totals below.
    if (!j["characters"].is_object()) j["characters"] = json::object();
    for (const auto& [name, rec] : r.characters) {
        json& c = j["characters"][name];
        if (!c.is_object()) c = json::object();
        for (const RecordField& f : kRecordFields) c[f.key] = rec.*f.member;
        if (!c["totals"].is_object()) c["totals"] = json::object();
        for (const Field& f : kCountFields) c["totals"][f.key] = rec.totals.*f.member;
    }
    return j.dump(2) + "\n";
}

// Returns the names of the bests this match has beaten, in a fixed order; equalling an old best
// does not count.
std::vector<std::string> AddMatch(CharacterRecord& rec, const KnightCounts& c, bool won, long long team) {
    std::vector<std::string> set;
    // Sums stop at kMaxCount, the most ReadWhole accepts, so a long-used record can still be read
    // back.
    auto add = [](long long& to, long long n) { to = std::min(kMaxCount, to + n); };
    add(rec.played, 1);
    if (won) add(rec.won, 1);
    for (const Field& f : kCountFields) add(rec.totals.*f.member, c.*f.member);
    // A stored 0 means no victory yet, so the first win sets the time: 5400 frames replace 0, then
    // 5000 replace 5400. Lost matches never count here, though their totals do above.
    if (won && c.frames > 0 && (rec.fastestVictory == 0 || c.frames < rec.fastestVictory)) {
        rec.fastestVictory = c.frames;
        set.push_back("fastest victory");
    }
    if (c.unhorsed > rec.mostUnhorsed) {
        rec.mostUnhorsed = std::min(kMaxCount, c.unhorsed);
        set.push_back("most knights unhorsed");
    }
    // Keeps the number within the range ReadCharacter accepts for furthest_team.
    team = std::clamp(team, 0LL, kTeamsInTournament);
    if (team > rec.furthestTeam) {
        rec.furthestTeam = team;
        set.push_back("furthest team");
    }
    return set;
}

// Works in whole hundredths of a second, rounded down: 5430 frames make 9050 hundredths, shown as
// 1:30.50. Minutes run on past 59, and a negative count shows as 0:00.00.
std::string FramesAsTime(long long frames) {
    if (frames < 0) frames = 0;
    const long long cs = frames * 100 / kFramesPerSecond;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld:%02lld.%02lld", cs / 6000, cs / 100 % 60, cs % 100);
    return buf;
}
