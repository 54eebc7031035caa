// The save file: what is written, what is read back, and damaged files.
#include <algorithm>

#include "roster/save.h"
#include "sim.h"

TEST(Save, RoundTripKeepsValuesAsRead) {
    Sim s;
    std::string text;
    for (int i = 0; i < 16; ++i) text += i == 4 ? "0.7\n" : (i == 5 ? "0.3\n" : "1\n");
    for (int i = 0; i < 16; ++i) text += i < 5 ? "1\n" : "0\n";
    text += "0\n1\n0\n1\n";
    text += "extra line\n";
    s.files.Write(kSaveFile, text);
    s.rt.g.charactersbeaten = 99;
    LoadGame(s.rt);
    EXPECT_TRUE(Globals::Set(s.rt.g.skinunlocked[4]));
    EXPECT_FALSE(Globals::Set(s.rt.g.skinunlocked[5]));
    EXPECT_EQ(s.rt.g.charactersbeaten, 5);
    EXPECT_FALSE(Globals::Set(s.rt.g.music));
    EXPECT_TRUE(Globals::Set(s.rt.g.singleplayerheal));
    SaveGame(s.rt);
    std::string again = *s.files.Read(kSaveFile);
    EXPECT_EQ(again, text.substr(0, text.find("extra")));
}

TEST(Save, ShortOrDamagedFileLosesNothing) {
    Sim s;
    StartGame(s.rt.g);
    s.rt.g.skinunlocked[7] = 1;
    s.files.Write(kSaveFile, "1\n1\ngarbage\n");
    LoadGame(s.rt);
    EXPECT_TRUE(Globals::Set(s.rt.g.skinunlocked[0]));
    EXPECT_TRUE(Globals::Set(s.rt.g.skinunlocked[7])) << "an unreadable value keeps what memory held";
    EXPECT_TRUE(Globals::Set(s.rt.g.music));
    ASSERT_TRUE(s.files.Read(std::string(kSaveFile) + ".damaged"));
    EXPECT_EQ(*s.files.Read(std::string(kSaveFile) + ".damaged"), "1\n1\ngarbage\n");
}

TEST(Save, DeleteKeepsOptions) {
    Sim s;
    s.rt.g.handicap = 1;
    s.rt.g.skinunlocked[15] = 1;
    s.rt.g.charbeat[3] = 1;
    DeleteGame(s.rt);
    EXPECT_FALSE(Globals::Set(s.rt.g.skinunlocked[15]));
    EXPECT_FALSE(Globals::Set(s.rt.g.charbeat[3]));
    std::string t = *s.files.Read(kSaveFile);
    EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), 36);
    EXPECT_EQ(t.substr(t.size() - 8), "1\n1\n0\n0\n") << "music and the handicap keep their values";
}
