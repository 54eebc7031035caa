// What each knight did in a match, counted once at the moment it happens,
// and the match's end adding it to the character's records.
#include <nlohmann/json.hpp>

#include "core/stats_file.h"
#include "core/stats_store.h"
#include "enemy/enemy.h"
#include "match/knight_lives.h"
#include "player/abilities.h"
#include "player/flight_rules.h"
#include "player/heal_egg.h"
#include "player/joust.h"
#include "player/lives.h"
#include "roster/save.h"
#include "sim.h"

namespace {
// Puts knight `k` straight into the world, without a wave bringing it in. The number and name tie
// the enemy to its row in the match's tables, so `k` must be a valid index there, and the rig is
// set to the same spot as the body.
oEnemy* EnemyAt(Sim& s, int k, double x, double y) {
    oGame* g = s.GameObj();
    auto* e = s.rt.world.Create<oEnemy>(x, y, 1);
    e->enemynumber = k;
    e->enemyname = g->knightnames[size_t(k)];
    e->insidebounds = true;
    RigInit(e->rig, x, y);
    return e;
}

// A joust under way with one knight, player 1.
struct Joust {
    // The heal-egg rule is set before the room is entered, so the match starts with it. Three
    // frames then run before a test touches the knight.
    Sim s;
    explicit Joust(bool healEggs = false) {
        s.rt.g.singleplayerheal = healEggs;
        s.Enter();
        s.Step(3);
    }
    // Looks the match up on each call and returns a reference to the live counts, so a test that
    // needs the earlier figures has to copy them.
    const KnightCounts& Counts() { return s.GameObj()->stats.knights[0].counts; }
};
}  // namespace

// `count` is a pointer to the one counter a deed may move. Comparing the whole struct afterwards
// also catches a deed that is booked under a second heading.
TEST(MatchStats, EachDeedIsCountedOnceAtItsMoment) {
    struct Case {
        const char* deed;
        void (*act)(Joust&);
        long long KnightCounts::*count;
    };
    const Case cases[] = {
        {"unhorsing an enemy from above",
         [](Joust& j) {
             oPlayer* p = j.s.Player();
             p->x = 1200;
             p->y = 600;
             // y grows downward, so an enemy at 660 is 60 px below the knight at 600 and the
             // knight wins the joust. The next case puts the enemy at 540, above the knight, and
             // turns the result round.
             ResolveJoust(*p, *EnemyAt(j.s, 0, 1200, 660));
         },
         &KnightCounts::unhorsed},
        {"being unhorsed by an enemy",
         [](Joust& j) {
             oPlayer* p = j.s.Player();
             p->x = 1200;
             p->y = 600;
             ResolveJoust(*p, *EnemyAt(j.s, 0, 1200, 540));
         },
         &KnightCounts::livesJoust},
        {"falling into the lava",
         [](Joust& j) {
             oPlayer* p = j.s.Player();
             // Only places the knight 50 px beyond the lava's depth; the life is lost in the
             // frames stepped afterwards. The respawn flag is cleared so that the knight counts as
             // being in play.
             p->y = j.s.rt.world.RoomHeight() + flight::kLavaDepth + 50;
             p->respawningoutofbounds = false;
         },
         &KnightCounts::livesLava},
        {"catching an enemy's egg",
         [](Joust& j) {
             oPlayer* p = j.s.Player();
             // The egg appears on the knight itself, so the catch comes from the stepped frames
             // and not from a direct call.
             DropEgg(j.s.rt, p->x, p->y, 0, false);
         },
         &KnightCounts::eggs},
        {"using the ability",
         [](Joust& j) {
             oPlayer* p = j.s.Player();
             p->activecooldown = 0;
             TriggerActive(*p);
             TriggerActive(*p);  // still cooling down: nothing used
         },
         &KnightCounts::abilities},
    };
    for (const Case& c : cases) {
        Joust j;
        // A copy, not a reference: the live counts change under it as soon as the deed is done.
        const KnightCounts before = j.Counts();
        c.act(j);
        j.s.Step(120);  // the knight falls back in, the egg is gone, nothing counts twice
        KnightCounts want = before;
        want.*c.count += 1;
        // The time goes on during the 120 frames and the teams are not this test's subject, so
        // both are taken from the result and cannot fail the comparison.
        want.frames = j.Counts().frames;
        want.teams = j.Counts().teams;
        EXPECT_EQ(j.Counts(), want) << c.deed;
    }
}

TEST(MatchStats, AHealEggCountsForTheKnightThatCaughtIt) {
    Joust j(true);
    oPlayer* p = j.s.Player();
    // The death leaves the knight's own egg behind. It is handed to the same player below, which
    // makes the catch independent of where the egg flies.
    PlayerDie(*p);
    oPlayerEgg* e = j.s.rt.world.First<oPlayerEgg>();
    ASSERT_NE(e, nullptr);
    PlayerEggStuff(*e, p->player);
    j.s.Step(60);
    EXPECT_EQ(j.Counts().healEggs, 1);
    EXPECT_EQ(j.Counts().livesJoust + j.Counts().livesLava, 0) << "a life lost by a direct call has no cause counted";
}

// 100 frames run, 50 are paused and 10 more run, which makes 110. At 60 frames a second that is
// 1.833 s, shown as 0:01.83.
TEST(MatchStats, TimeCountsTheJoustsFramesOnlyWhileItRuns) {
    Sim s(true);  // the select phase first: no time, no deeds
    s.Enter();
    s.Step(30);
    oGame* g = s.GameObj();
    EXPECT_EQ(g->stats.frames, 0);
    StartJoust(*g);
    s.Step(100);
    EXPECT_EQ(g->stats.frames, 100);
    EXPECT_EQ(g->stats.knights[0].counts.frames, 100);
    s.rt.g.pause = 1;
    s.Step(50);
    EXPECT_EQ(g->stats.frames, 100) << "paused";
    s.rt.g.pause = 0;
    s.Step(10);
    EXPECT_EQ(g->stats.frames, 110);
    EXPECT_EQ(FramesAsTime(g->stats.frames), "0:01.83");
    EXPECT_EQ(g->stats.knights[0].wave, 1);
}

TEST(MatchStats, ADefeatEndsTheMatchOnceAndWritesTheRecordsWithTheSave) {
    Joust j;
    oPlayer* p = j.s.Player();
    const std::string name = p->playername;
    j.s.Step(20);
    // With a single life left, the next death is the defeat.
    p->egglives = 1;
    // No frame is stepped between the death and the checks on the file, so the write has to happen
    // within the call itself.
    const int writesBefore = j.s.files.writes;
    PlayerDie(*p);
    oGame* g = j.s.GameObj();
    EXPECT_TRUE(g->lost);
    EXPECT_TRUE(g->stats.ended);
    EXPECT_TRUE(j.s.files.Has(kStatsFile)) << "written in the frame of the defeat";
    EXPECT_GT(j.s.files.writes, writesBefore);
    const long long frames = g->stats.frames;
    // A match that is still being counted would add to its time or to `played` again during these
    // frames.
    j.s.Step(60);
    EXPECT_EQ(g->stats.frames, frames) << "the time stops at the defeat";
    const CharacterRecord& r = j.s.rt.records.characters.at(name);
    EXPECT_EQ(r.played, 1) << "counted once";
    EXPECT_EQ(r.won, 0);
    // Zero stands for no victory yet, so a defeat must leave it alone.
    EXPECT_EQ(r.fastestVictory, 0);
    EXPECT_EQ(r.furthestTeam, 1);
    auto file = nlohmann::json::parse(j.s.files.Text(kStatsFile));
    EXPECT_EQ(file["characters"][name]["played"], 1);
}

TEST(MatchStats, AVictoryIsAFastestTimeOnlyWhenFaster) {
    std::string name;
    Records kept;
    long long first = 0;
    // Each run is a fresh simulation. Only `kept` links them: it is handed in at the start and
    // taken back after the victory, as a save would carry it.
    for (int run = 0; run < 3; ++run) {
        Joust j;
        j.s.rt.records = kept;
        const int frames = run == 1 ? 200 : 100;  // the second victory is slower, the third as fast as the first
        j.s.Step(frames);
        oGame* g = j.s.GameObj();
        // Stages the last moment of the tournament: the final wave, nine teams beaten and knight
        // 55 on its last life. Catching its egg then beats the tenth team and wins.
        g->wave = 18;
        g->teamsbeaten = 9;
        g->knightlives[55] = 1;
        EnemyAt(j.s, 55, 1500, 400);
        oEgg* e = DropEgg(j.s.rt, 700, 600, 55, true);
        CatchEgg(*e, 1);
        ASSERT_TRUE(g->win);
        name = g->stats.knights[0].character;
        const KnightStats& k = g->stats.knights[0];
        EXPECT_TRUE(k.won);
        EXPECT_EQ(k.counts.teams, 10);
        EXPECT_EQ(k.counts.eggs, 1);
        const bool record = std::find(k.newRecords.begin(), k.newRecords.end(), "fastest victory") != k.newRecords.end();
        // A time equal to the record is not a new one, so the third run sets nothing and the first
        // run's time stays.
        EXPECT_EQ(record, run == 0) << "run " << run;
        if (run == 0) first = k.counts.frames;
        EXPECT_EQ(k.counts.frames, g->stats.frames);
        kept = j.s.rt.records;
    }
    const CharacterRecord& r = kept.characters.at(name);
    EXPECT_EQ(r.played, 3);
    EXPECT_EQ(r.won, 3);
    EXPECT_EQ(r.furthestTeam, 10);
    EXPECT_EQ(r.fastestVictory, first);
    EXPECT_GT(first, 0);
}
