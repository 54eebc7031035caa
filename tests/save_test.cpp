// The save file: what is written, what is read back, and damaged files.
#include <algorithm>
#include <functional>

#include "enemy/enemy.h"
#include "match/knight_lives.h"
#include "match/waves.h"
#include "player/lives.h"
#include "roster/save.h"
#include "roster/save_format.h"
#include "sim.h"

// The file holds one value per line: 16 unlock flags, 16 beaten flags, then four options. Saving
// straight after loading must give back those 36 lines unchanged.
TEST(Save, RoundTripKeepsValuesAsRead) {
    Sim s;
    std::string text;
    // Set counts 0.7 as on and 0.3 as off, yet both must be written back as they were read, not
    // rounded to 1 and 0.
    for (int i = 0; i < 16; ++i) text += i == 4 ? "0.7\n" : (i == 5 ? "0.3\n" : "1\n");
    for (int i = 0; i < 16; ++i) text += i < 5 ? "1\n" : "0\n";
    text += "0\n1\n0\n1\n";
    text += "extra line\n";
    s.files.Write(kSaveFile, text);
    // A stale total that loading must replace with a count of the beaten flags, here the five set
    // for characters 0 to 4.
    s.rt.g.charactersbeaten = 99;
    LoadGame(s.rt);
    EXPECT_TRUE(Globals::Set(s.rt.g.skinunlocked[4]));
    EXPECT_FALSE(Globals::Set(s.rt.g.skinunlocked[5]));
    EXPECT_EQ(s.rt.g.charactersbeaten, 5);
    EXPECT_FALSE(Globals::Set(s.rt.g.music));
    EXPECT_TRUE(Globals::Set(s.rt.g.singleplayerheal));
    SaveGame(s.rt);
    std::string again = s.files.Text(kSaveFile);
    EXPECT_EQ(again, text.substr(0, text.find("extra")));
}

// Two values are readable, the third is not and the other 33 are absent. Flag 7 and the music are
// among the absent ones, so they show that a short file leaves memory alone just as a garbled line
// does.
TEST(Save, ShortOrDamagedFileLosesNothing) {
    Sim s;
    StartGame(s.rt.g);
    s.rt.g.skinunlocked[7] = 1;
    s.files.Write(kSaveFile, "1\n1\ngarbage\n");
    LoadGame(s.rt);
    EXPECT_TRUE(Globals::Set(s.rt.g.skinunlocked[0]));
    EXPECT_TRUE(Globals::Set(s.rt.g.skinunlocked[7])) << "an unreadable value keeps what memory held";
    EXPECT_TRUE(Globals::Set(s.rt.g.music));
    EXPECT_EQ(s.files.Text(std::string(kSaveFile) + ".damaged-1"), "1\n1\ngarbage\n");
}

TEST(Save, DeleteKeepsOptions) {
    Sim s;
    s.rt.g.handicap = 1;
    s.rt.g.skinunlocked[15] = 1;
    s.rt.g.charbeat[3] = 1;
    DeleteGame(s.rt);
    EXPECT_FALSE(Globals::Set(s.rt.g.skinunlocked[15]));
    EXPECT_FALSE(Globals::Set(s.rt.g.charbeat[3]));
    std::string t = s.files.Text(kSaveFile);
    // 16 unlock flags, 16 beaten flags and four options: the deletion itself writes a complete
    // file, with no separate save.
    EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), 36);
    EXPECT_EQ(t.substr(t.size() - 8), "1\n1\n0\n0\n") << "music and the handicap keep their values";
}

// Stricter than strtod, which would accept hexadecimal, "inf" and "nan" and stop quietly at
// trailing text. A number too large for a double, such as 1e999, is refused as well.
TEST(Save, ReaderTakesBlanksAroundANumberAndNothingElse) {
    struct Line {
        const char* text;
        bool ok;
        double value;
    } lines[] = {
        {"1", true, 1},       {"  1", true, 1},     {"0.7  ", true, 0.7}, {"\t0.3\r", true, 0.3},
        {" +1 ", true, 1},    {"-0.5", true, -0.5}, {"1e2", true, 100},   {".5", true, 0.5},
        {"1.", true, 1},      {"", false, 0},       {"   ", false, 0},    {"1 2", false, 0},
        {"1x", false, 0},     {"0x1", false, 0},    {"inf", false, 0},    {"nan", false, 0},
        {"1e999", false, 0},  {"--1", false, 0},    {"+-1", false, 0},    {"1,5", false, 0},
        {"1\v", false, 0},
    };
    // Valid zeros fill the other lines, so the count of bad values can only come from the line
    // under test.
    std::string rest;
    for (int i = 1; i < kSaveValues; ++i) rest += "0\n";
    for (const Line& l : lines) {
        SaveValues v = ParseSave(std::string(l.text) + "\n" + rest);
        EXPECT_EQ(v.ok[0], l.ok) << "'" << l.text << "'";
        if (l.ok) {
            EXPECT_EQ(v.value[0], l.value) << "'" << l.text << "'";
        }
        EXPECT_EQ(v.bad, l.ok ? 0 : 1) << "'" << l.text << "'";
    }
}

TEST(Save, WrittenAtEachMomentOfTheMatchThatCanChangeIt) {
    struct Case {
        const char* what;
        std::function<void(Sim&, oGame&)> act;
        int saves;
    };
    // Sets the lives the knight has left and the wave's unbeaten count, then lets that knight's
    // egg take effect. With 1 life and 3 unbeaten the knight is finished but the wave goes on;
    // with 1 and 1 the wave ends too.
    auto egg = [](Sim& s, oGame& g, int wave, int knight, int lives, int unbeaten) {
        g.wave = wave;
        g.knightlives[size_t(knight)] = lives;
        g.waveunits[size_t(wave)] = unbeaten;
        EggStuff(*DropEgg(s.rt, 600, 600, knight, false));
    };
    const Case cases[] = {
        {"a frame of the joust", [](Sim& s, oGame&) { s.Step(); }, 0},
        {"the player loses a life", [](Sim& s, oGame&) { PlayerDie(*s.Player()); }, 1},
        {"the player loses its last life",
         [](Sim& s, oGame&) {
             // Losing the last life must still save once, not a second time for the end of the
             // game.
             s.Player()->egglives = 1;
             PlayerDie(*s.Player());
         },
         1},
        {"an egg leaves its knight lives", [&](Sim& s, oGame& g) { egg(s, g, 0, 0, 3, 1); }, 0},
        {"an egg takes a knight's last life, the wave goes on", [&](Sim& s, oGame& g) { egg(s, g, 1, 1, 1, 3); }, 1},
        {"an egg ends a wave, the team stays", [&](Sim& s, oGame& g) { egg(s, g, 0, 0, 1, 1); }, 1},
        {"an egg ends a team", [&](Sim& s, oGame& g) { egg(s, g, 1, 1, 1, 1); }, 2},
        {"a new wave of the same team",
         [](Sim&, oGame& g) {
             // Waves 0 and 1 belong to one team and wave 2 starts the next, so only the move to
             // wave 2 saves. That is also why an egg ending wave 1 expects one save more than an
             // egg ending wave 0.
             g.wave = 1;
             NewWaveEffects(g, g);
         },
         0},
        {"a new team",
         [](Sim&, oGame& g) {
             g.wave = 2;
             NewWaveEffects(g, g);
         },
         1},
        {"the victory", [](Sim&, oGame& g) { Win(g); }, 1},
    };
    for (const Case& c : cases) {
        Sim s;
        // The match is entered and settled before counting starts, so writes made while it starts
        // up are not charged to the case.
        s.Enter();
        s.Step(3);
        int saves = 0;
        // Sees every write of the save file and lets it through.
        s.files.failWrite = [&](const std::string& name) {
            // Only the save's own name counts; a backup written along with it has another name and
            // would otherwise double the figure.
            saves += name == kSaveFile;
            return false;
        };
        c.act(s, *s.GameObj());
        EXPECT_EQ(saves, c.saves) << c.what;
    }
}
