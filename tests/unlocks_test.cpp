// The unlock rules: teams beaten, a boss beaten before the rest of its wave
// with a given character, and the tournament won.
#include <set>

#include "fx/effects.h"
#include "match/unlocks.h"
#include "player/set_skin.h"
#include "roster/skins.h"
#include "sim.h"

namespace {
// A match with only the two first characters unlocked, played by `character`.
struct Progress {
    Sim s;
    oGame* g = nullptr;
    explicit Progress(int character) {
        s.Enter();
        s.Step(2);
        g = s.GameObj();
        // Clearing all flags first means that whatever Unlocked() reports later came from the
        // checks under test.
        for (auto& f : s.rt.g.skinunlocked) f = 0;
        s.rt.g.skinunlocked[0] = s.rt.g.skinunlocked[1] = 1;
        oPlayer* p = s.Player();
        p->skin = character;
        SetSkin(*p, RosterKeyAt(character));
    }
    // Finds a knight's place by name, so the cases need no table positions. An unknown name fails
    // the test but does not stop it; returning 0 keeps the caller's index valid.
    int Knight(const std::string& name) const {
        for (int k = 0; k < oGame::kKnights; ++k)
            if (g->knightnames[size_t(k)] == name) return k;
        ADD_FAILURE() << "no knight " << name;
        return 0;
    }
    // Starts at 2 because the constructor has already unlocked characters 0 and 1.
    std::set<int> Unlocked() const {
        std::set<int> u;
        for (int i = 2; i < Globals::kRosterSize; ++i)
            if (Globals::Set(s.rt.g.skinunlocked[size_t(i)])) u.insert(i);
        return u;
    }
    // Fade-out effects that carry no unlocked character are left out. Each of the others adds one,
    // whatever its value.
    int Banners() {
        int n = 0;
        s.rt.world.With<oGenericFadeoutEffect>([&](oGenericFadeoutEffect& e) { n += e.skinunlocked != 0; });
        return n;
    }
};

std::string Names(const std::set<int>& s) {
    std::string out;
    for (int i : s) out += RosterKeyAt(i) + " ";
    return out;
}
}  // namespace

TEST(Unlocks, BossBeatenFirstByEgg) {
    // The egg takes `boss`'s last life; `fallen` knights after it in the table have no life left.
    struct Case {
        const char* boss;
        int character;
        int fallen;  // which of the knights after the boss is already out (0: none)
        std::set<int> unlocked;
    };
    // Most bosses get a row that earns the unlock and rows with the character or a fallen knight
    // changed. Lassie's rows expect kGreen for both characters tried, so there only the fallen
    // knights make a difference.
    const Case cases[] = {
        {"Lassie, The Cook", kSireRouge, 0, {kGreen}},
        {"Lassie, The Cook", kViking, 0, {kGreen}},
        {"Lassie, The Cook", kSireRouge, 1, {}},
        {"Lassie, The Cook", kSireRouge, 2, {}},
        {"The Dark Lord", kViking, 0, {kWitchWillow}},
        {"The Dark Lord", kSireRouge, 0, {}},
        {"The Dark Lord", kViking, 4, {}},
        {"Hunter", kSireHogster, 0, {kSirLothar}},
        {"Hunter", kSireHogster, 1, {}},
        {"Hunter", kPrincessPink, 0, {}},
        {"Sire Frederick The Swift", kPrincessPink, 0, {kSireArthur}},
        {"Sire Frederick The Swift", kPrincessPink, 1, {}},
        {"Sire Frederick The Swift", kSireHogster, 0, {}},
    };
    for (const Case& c : cases) {
        // A new match for each case, so no unlock or banner carries over from the row before.
        Progress m(c.character);
        const int k = m.Knight(c.boss);
        m.g->knightlives[size_t(k)] = 0;
        // The offset counts from the boss: with fallen 2, knight k + 2 is out as well, while k + 1
        // keeps its lives.
        if (c.fallen) m.g->knightlives[size_t(k + c.fallen)] = 0;
        UnlockCharactersCheck(m.s.rt, nullptr, k);
        const std::string what = std::string(c.boss) + " as " + RosterKeyAt(c.character) + ", fallen " +
                                 std::to_string(c.fallen);
        EXPECT_EQ(m.Unlocked(), c.unlocked) << what << ": got " << Names(m.Unlocked());
        EXPECT_EQ(m.Banners(), int(c.unlocked.size())) << what;
    }
}

TEST(Unlocks, ABossWithALifeLeftOrNoEggUnlocksNothing) {
    Progress m(kSireRouge);
    const int k = m.Knight("Lassie, The Cook");
    // The boss is named in the call but still has a life. The second call below has the lives at 0
    // but names no boss. Unlocks would add up, so one check at the end covers both calls.
    m.g->knightlives[size_t(k)] = 1;
    UnlockCharactersCheck(m.s.rt, nullptr, k);
    m.g->knightlives[size_t(k)] = 0;
    UnlockCharactersCheck(m.s.rt, nullptr);
    EXPECT_TRUE(m.Unlocked().empty()) << Names(m.Unlocked());
}

TEST(Unlocks, TeamsBeaten) {
    struct Case {
        int teams, character;
        int sparduckusLives;
        std::set<int> unlocked;
    };
    // The count must match exactly: 2 teams give kSireHelmstadt, but 3 give nothing even though it
    // is still locked. At 8 teams, kSashTheFey also needs sparduckuslives at 0. At 9, playing
    // kBrumhilde adds kRimtar to the usual kBrumhilde.
    const Case cases[] = {
        {1, kSireRouge, 0, {}},
        {2, kSireRouge, 0, {kSireHelmstadt}},
        {3, kSireRouge, 0, {}},
        {4, kSireRouge, 0, {kSireHogster}},
        {6, kSireRouge, 0, {kPrincessPink}},
        {7, kSireRouge, 0, {kViking}},
        {8, kSireRouge, 0, {kSashTheFey}},
        {8, kSireRouge, 1, {}},
        {9, kSireRouge, 0, {kBrumhilde}},
        {9, kBrumhilde, 0, {kBrumhilde, kRimtar}},
    };
    for (const Case& c : cases) {
        Progress m(c.character);
        m.g->teamsbeaten = c.teams;
        m.g->sparduckuslives = c.sparduckusLives;
        UnlockCharactersCheck(m.s.rt, nullptr);
        EXPECT_EQ(m.Unlocked(), c.unlocked) << c.teams << " teams as " << RosterKeyAt(c.character)
                                            << ": got " << Names(m.Unlocked());
    }
}

TEST(Unlocks, TournamentWon) {
    struct Case {
        int character;
        bool win;
        std::set<int> unlocked;
    };
    // A win gives kClancyBucket to every character tried, and some earn one more: kRimtar also
    // gets kOldGlory. The last two rows show that nine beaten teams without the win give neither.
    const Case cases[] = {
        {kSireRouge, true, {kClancyBucket}},
        {kClancyBucket, true, {kClancyBucket, kJoustChampion}},
        {kRimtar, true, {kClancyBucket, kOldGlory}},
        {kJoustChampion, true, {kClancyBucket, kOldGlory}},
        {kOldGlory, true, {kClancyBucket}},
        {kClancyBucket, false, {}},
        {kRimtar, false, {}},
    };
    for (const Case& c : cases) {
        Progress m(c.character);
        m.g->teamsbeaten = 9;
        // Unlocking it beforehand also keeps its banner away, so the banner count below matches
        // the expected set. It still shows up in Unlocked(), which is why it is erased there.
        m.s.rt.g.skinunlocked[kBrumhilde] = 1;  // the ninth team's own unlock is not what is looked at
        m.g->win = c.win;
        UnlockCharactersCheck(m.s.rt, nullptr);
        std::set<int> got = m.Unlocked();
        got.erase(kBrumhilde);
        EXPECT_EQ(got, c.unlocked) << RosterKeyAt(c.character) << (c.win ? " won" : " not won") << ": got "
                                   << Names(got);
        EXPECT_EQ(m.Banners(), int(c.unlocked.size())) << "one banner for each new character";
    }
}

TEST(Unlocks, AnUnlockedCharacterGetsNoSecondBanner) {
    Progress m(kSireRouge);
    m.g->teamsbeaten = 2;
    UnlockCharactersCheck(m.s.rt, nullptr);
    // The conditions still hold on this second call, so only the flag set by the first one can
    // hold back another banner.
    UnlockCharactersCheck(m.s.rt, nullptr);
    EXPECT_EQ(m.Banners(), 1);
}
