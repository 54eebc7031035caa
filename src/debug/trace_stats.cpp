/*
 * Turns match counters and stored character records into JSON. One helper shapes the counts, so a
 * knight's match figures and a character's totals carry the same keys. RecordsJson picks the
 * characters and passes each one's record to RecordJson.
 */
#include "debug/trace_stats.h"

#include "core/runtime.h"
#include "match/game.h"

using nlohmann::json;

namespace {
json CountsJson(const KnightCounts& c) {
    return json{{"frames", c.frames},         {"time", FramesAsTime(c.frames)}, {"unhorsed", c.unhorsed},
                {"eggs", c.eggs},             {"lives_joust", c.livesJoust},    {"lives_lava", c.livesLava},
                {"heal_eggs", c.healEggs},    {"abilities", c.abilities},       {"teams", c.teams}};
}
}  // namespace

json StatsJson(const MatchStats& s) {
    json knights = json::array();
    for (const KnightStats& k : s.knights) {
        // A knight with player 0 gets no entry, so a position in the array need not match one in
        // `s.knights`.
        if (k.player == 0) continue;
        json j = CountsJson(k.counts);
        j["player"] = k.player;
        j["character"] = k.character;
        j["wave"] = k.wave;
        j["won"] = k.won;
        j["new_records"] = k.newRecords;
        knights.push_back(std::move(j));
    }
    return json{{"frames", s.frames}, {"time", FramesAsTime(s.frames)}, {"ended", s.ended}, {"knights", knights}};
}

json RecordJson(const CharacterRecord& r) {
    // A `fastestVictory` of 0 gives an empty `fastest_time` rather than a formatted zero.
    return json{{"played", r.played},
                {"won", r.won},
                {"furthest_team", r.furthestTeam},
                {"fastest_victory", r.fastestVictory},
                {"fastest_time", r.fastestVictory ? FramesAsTime(r.fastestVictory) : ""},
                {"most_unhorsed", r.mostUnhorsed},
                {"totals", CountsJson(r.totals)}};
}

json RecordsJson(Runtime& rt) {
    json j = json::object();
    if (oGame* g = Game(rt)) {
        for (const KnightStats& k : g->stats.knights) {
            if (k.player == 0) continue;
            auto it = rt.records.characters.find(k.character);
            // A character without a stored record shows default values; two knights with the same
            // character share one key.
            j[k.character] = RecordJson(it == rt.records.characters.end() ? CharacterRecord{} : it->second);
        }
    } else {
        for (const auto& [name, rec] : rt.records.characters) j[name] = RecordJson(rec);
    }
    // An object without keys becomes null, as when every knight has player 0.
    return j.empty() ? json(nullptr) : j;
}
