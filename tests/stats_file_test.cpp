// stats.json: the records' rules, the strict reading and the damaged file.
#include <nlohmann/json.hpp>

#include "core/stats_file.h"
#include "core/stats_store.h"
#include "roster/save.h"
#include "sim.h"

// The matches are added in order to one record, so what each row sets depends on the rows above
// it.
TEST(Records, TheRulesOfANewRecord) {
    struct Match {
        long long frames, unhorsed;
        bool won;
        long long team;
        std::vector<std::string> set;
    };
    // The second row unhorses 2 against a best of 3 and only equals team 2, so it sets nothing.
    // The third is the first victory, so its 5000 frames are the fastest whatever the defeats
    // took.
    const Match matches[] = {
        {900, 3, false, 2, {"most knights unhorsed", "furthest team"}},  // a defeat sets no time
        {800, 2, false, 2, {}},
        {5000, 40, true, 10, {"fastest victory", "most knights unhorsed", "furthest team"}},
        {6000, 41, true, 10, {"most knights unhorsed"}},  // a slower victory is not a record
        {5000, 1, true, 10, {}},                           // nor an equal one
        {4999, 0, true, 10, {"fastest victory"}},
    };
    CharacterRecord r;
    for (const Match& m : matches) {
        KnightCounts c;
        c.frames = m.frames;
        c.unhorsed = m.unhorsed;
        EXPECT_EQ(AddMatch(r, c, m.won, m.team), m.set) << m.frames;
    }
    // Defeats count as played and add to the totals, but not to the victories: six rows, four of
    // them won.
    EXPECT_EQ(r.played, 6);
    EXPECT_EQ(r.won, 4);
    EXPECT_EQ(r.fastestVictory, 4999);
    EXPECT_EQ(r.mostUnhorsed, 41);
    EXPECT_EQ(r.furthestTeam, 10);
    EXPECT_EQ(r.totals.frames, 900 + 800 + 5000 + 6000 + 5000 + 4999);
    // 4999 frames at 60 a second are 83 seconds and 19 frames; 19/60 is 0.316, cut to .31 and not
    // rounded up.
    EXPECT_EQ(FramesAsTime(4999), "1:23.31");
    EXPECT_EQ(FramesAsTime(60 * 60 * 12 + 30), "12:00.50");
}

TEST(Records, AFileReadsBackWithItsUnknownKeys) {
    Records r;
    CharacterRecord& c = r.characters["Sire Rouge"];
    c.played = 4;
    c.won = 1;
    c.fastestVictory = 40925;
    c.totals.eggs = 148;
    // The second argument is the text of an earlier file. Its keys that the game does not know, at
    // the top and inside a character, are carried into the new text.
    const std::string text = FormatRecords(r, R"({"colour": "teal", "characters": {"Green": {"mood": 1}}})");
    RecordsRead back = ParseRecords(text);
    ASSERT_TRUE(back.ok) << back.error;
    EXPECT_EQ(back.records.characters.at("Sire Rouge"), c);
    auto j = nlohmann::json::parse(text);
    EXPECT_EQ(j["colour"], "teal");
    EXPECT_EQ(j["characters"]["Green"]["mood"], 1) << "a character the game did not touch is kept";
    // Known keys may be left out: none yet.
    EXPECT_TRUE(ParseRecords(R"({"characters": {"Green": {}}})").ok);
    EXPECT_TRUE(ParseRecords("{}").ok);
}

TEST(Records, DamagedFilesAreRefusedInOneLine) {
    struct Case {
        const char* text;
        const char* says;
    };
    // Numbers too large, such as 1e99 or one of twenty digits, are refused and not cut down to
    // fit. The doubled "A" is refused too, though JSON parsers commonly accept a repeated key.
    const Case cases[] = {
        {"", "not valid JSON"},
        {"[]", "not a JSON object"},
        {R"({"characters": []})", "\"characters\" is not an object"},
        {R"({"characters": {"A": 3}})", "the character \"A\": not an object"},
        {R"({"characters": {"A": {"played": -1}}})", "\"played\" is not a whole number"},
        {R"({"characters": {"A": {"played": 1.5}}})", "\"played\" is not a whole number"},
        {R"({"characters": {"A": {"played": "2"}}})", "\"played\" is not a whole number"},
        {R"({"characters": {"A": {"furthest_team": 11}}})", "from 0 to 10"},
        {R"({"characters": {"A": {"played": 1, "won": 2}}})", "more matches won than played"},
        {R"({"characters": {"A": {"totals": {"eggs": 1e99}}}})", "totals \"eggs\""},
        {R"({"characters": {"A": {"totals": 1}}})", "\"totals\" is not an object"},
        {R"({"characters": {"": {}}})", "name is empty"},
        {R"({"characters": {"A": {}, "A": {}}})", "appears twice"},
        {R"({"characters": {"A": {"played": 99999999999999999999}}})", "\"played\" is not a whole number"},
    };
    for (const Case& c : cases) {
        RecordsRead r = ParseRecords(c.text);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_NE(r.error.find(c.says), std::string::npos) << c.text << " -> " << r.error;
        // The error goes inside a single line of output, so it must bring no line break of its
        // own.
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
    // A hundred brackets opened and never closed must end as an ordinary refusal.
    EXPECT_FALSE(ParseRecords(std::string(100, '[')).ok);
}

TEST(RecordsStore, ADamagedFileIsKeptAsideAndTheRecordsStartAgain) {
    Sim s;
    // The save is made first, so there is a text to compare with after the damaged records have
    // been dealt with.
    SaveGame(s.rt);
    const std::string save = s.files.Text(kSaveFile);
    s.files.Write(kStatsFile, R"({"characters": {"A": {"played": 1, "won": 5}}})");
    // Only what loading prints is captured; the capture ends right after the call.
    testing::internal::CaptureStderr();
    LoadRecords(s.rt);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("the records file (memory)/stats.json is damaged (the character \"A\": more matches won than played)"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("kept as (memory)/stats.json.damaged-1"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
    EXPECT_TRUE(s.rt.records.characters.empty());
    // The copy has the damaged text exactly as it was, so nothing the player had is lost when the
    // records start again.
    EXPECT_EQ(s.files.Text(std::string(kStatsFile) + ".damaged-1"), R"({"characters": {"A": {"played": 1, "won": 5}}})");
    // Loading itself has already put a new, valid file in place, with no call to save.
    EXPECT_TRUE(ParseRecords(s.files.Text(kStatsFile)).ok) << "started again";
    EXPECT_EQ(s.files.Text(kSaveFile), save) << "the save file is never touched";
}

TEST(RecordsStore, AGoodFileIsUsedAndAFirstStartWritesNothing) {
    Sim s;
    // Starting the game must not create the file.
    EXPECT_FALSE(s.files.Has(kStatsFile));
    s.files.Write(kStatsFile, R"({"characters": {"Green": {"played": 2, "won": 1, "fastest_victory": 600}}, "x": 1})");
    testing::internal::CaptureStderr();
    LoadRecords(s.rt);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(s.rt.records.characters.at("Green").fastestVictory, 600);
    s.rt.records.characters["Green"].played = 3;
    // The known value changes from 2 to 3, while "x", which the game does not know, must survive
    // both the load and the save.
    SaveRecords(s.rt);
    auto j = nlohmann::json::parse(s.files.Text(kStatsFile));
    EXPECT_EQ(j["x"], 1);
    EXPECT_EQ(j["characters"]["Green"]["played"], 3);
}
