/*
 * Checks the tables behind the playable characters and the other skins. A skin key goes through
 * SkinParts, which fills a PartImages with one sprite id per body part, and the tests turn those
 * ids back into sprite names to compare them with written-out tables. A roster key goes through
 * FindCharacter to a name, abilities and stories, and the abilities go on to the icon and text
 * lookups. Roster order matters throughout, because characters are also reached by index through
 * RosterKeyAt.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/sprites.h"
#include "roster/ability_texts.h"
#include "roster/skins.h"

namespace {

// Uses EXPECT rather than ASSERT because gtest's fatal checks return without a value, which a
// function returning PartImages cannot do. After an unknown key the test is marked failed but
// carries on with a freshly constructed set.
PartImages Parts(const std::string& key) {
    PartImages p;
    EXPECT_TRUE(SkinParts(key, p)) << key;
    return p;
}

// Expected values are written as names, so the tables here do not depend on which number a sprite
// happens to get.
std::string Name(int id) { return Sprites().Get(id).name; }

std::vector<std::string> Names(const PartImages& p) {
    std::vector<std::string> out;
    for (int i = 0; i < PartImages::kSlots; ++i) out.push_back(Name(p.Slot(i)));
    return out;
}

// Gives the slot numbers in ascending order, so a result can be compared with a literal list; an
// empty result means the two sets are the same. For example, championghost against oldglory gives
// {6, 12}.
std::vector<int> SlotsThatDiffer(const PartImages& a, const PartImages& b) {
    std::vector<int> out;
    for (int i = 0; i < PartImages::kSlots; ++i)
        if (a.Slot(i) != b.Slot(i)) out.push_back(i);
    return out;
}

// The position in this list is the slot number: 0 is the body, 4 the lance, 6 and 7 the two feet
// images, 12 the knight's hair.
const std::vector<std::string> kDefaultSet = {
    "sChickBody",       "sChickHead",       "sChickHeadBlink",  "sChickNeck",
    "sChickLance",      "sChickTail",       "sChickFeet",       "sChickFeetDown",
    "sChickKnightLegs", "sChickKnightBody", "sChickKnightHead", "sChickKnightHeadBlink",
    "sChickKnightHair"};

}  // namespace

// Writes through Slot and reads back through the named fields. Each slot gets its own value, 100
// to 112, so two slots sharing a field or a swapped pair shows up as a wrong number at that slot.
TEST(PartImagesTest, SlotsMapToDistinctFieldsInDrawingOrder) {
    PartImages p;
    for (int i = 0; i < PartImages::kSlots; ++i) p.Slot(i) = 100 + i;
    // The order here is the slot order that the tables of image names rely on. A new slot needs
    // its field added here too, since the loop below runs up to kSlots.
    const int fields[] = {p.bodysprite,       p.headsprite,       p.headblinksprite,
                          p.necksprite,       p.lancesprite,      p.tailsprite,
                          p.feetsprite,       p.feetsprite2,      p.knightlegssprite,
                          p.knightbodysprite, p.knightheadsprite, p.knightheadblinksprite,
                          p.knighthairsprite};
    for (int i = 0; i < PartImages::kSlots; ++i) EXPECT_EQ(fields[i], 100 + i) << "slot " << i;
    // Reading through a const reference must reach the same field as the write did: slot 12 holds
    // 100 + 12.
    const PartImages& c = p;
    EXPECT_EQ(c.Slot(12), 112);
}

TEST(PartImagesTest, DefaultAndEnemyDefaultSets) {
    EXPECT_EQ(Names(PartImages::Default()), kDefaultSet);
    // Differs from the default set in six slots: 0, 1, 4, 9, 10 and 12. The others share the
    // default images, blink images included.
    EXPECT_EQ(Names(PartImages::EnemyDefault()),
              (std::vector<std::string>{"sChickBody2", "sChickHead2", "sChickHeadBlink",
                                        "sChickNeck", "sChickLance2", "sChickTail", "sChickFeet",
                                        "sChickFeetDown", "sChickKnightLegs", "sChickKnightBody2",
                                        "sChickKnightHead2", "sChickKnightHeadBlink", "sBlank"}));
    // Ties the name sBlank to the id that BlankSprite() returns, which other tests compare against
    // directly.
    EXPECT_EQ(PartImages::EnemyDefault().knighthairsprite, BlankSprite());
}

TEST(SkinKeysTest, RosterOrderAndFullKeyList) {
    const std::vector<std::string> roster = {
        "player1", "player2", "playroad", "sirehogster", "princess", "green", "viking", "brumhilde",
        "witch",   "clancy",  "human",    "sirearthur",  "fey",      "merc",  "champ",  "oldglory"};
    ASSERT_EQ(int(RosterKeys().size()), Globals::kRosterSize);
    EXPECT_EQ(RosterKeys(), roster);

    const auto& all = AllSkinKeys();
    // Fatal, because std::equal below reads sixteen keys from the start of this list and must not
    // run past its end. Beyond those sixteen there are 26 keys that are not playable.
    ASSERT_EQ(all.size(), 42u);
    EXPECT_TRUE(std::equal(roster.begin(), roster.end(), all.begin()))
        << "the playable keys come first, in roster order";
    // A set drops repeats, so the sizes agree only when each key occurs once.
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), all.size()) << "duplicates";
    for (const auto& k : all) {
        PartImages p;
        ASSERT_TRUE(SkinParts(k, p)) << k;
        for (int i = 0; i < PartImages::kSlots; ++i) EXPECT_GE(p.Slot(i), 0) << k << " slot " << i;
    }
    for (const char* k : {"roadknightpredator", "championghost", "bucketeer3", "duck2", "imp"})
        EXPECT_NE(std::find(all.begin(), all.end(), k), all.end()) << k;
}

// The keys are near misses: wrong case, a trailing space, a cut-off key, a sprite name. Lookup has
// to be exact.
TEST(SkinKeysTest, UnknownKeysLeaveTheSetUntouched) {
    for (const char* k :
         {"", "Player1", "player1 ", "player", "nobody", "Champion", "sChickBody"}) {
        PartImages p;
        // A different marker in each slot reveals even a single write, so SkinParts must refuse a
        // key before it touches the set.
        for (int i = 0; i < PartImages::kSlots; ++i) p.Slot(i) = 9000 + i;
        EXPECT_FALSE(SkinParts(k, p)) << '"' << k << '"';
        for (int i = 0; i < PartImages::kSlots; ++i) EXPECT_EQ(p.Slot(i), 9000 + i) << k;
        EXPECT_EQ(FindCharacter(k), nullptr) << k;
    }
}

// Applying a key must write all thirteen slots, including those that hold the default image. If
// default cells were skipped, a character changed from one skin to another would keep parts of the
// old one.
TEST(SkinPartsTest, Player1IsTheDefaultSetAndRestoresEverySlot) {
    EXPECT_TRUE(SlotsThatDiffer(Parts("player1"), PartImages::Default()).empty());

    PartImages p;
    ASSERT_TRUE(SkinParts("merc", p));
    // Twelve of the thirteen slots now hold something other than the default, which makes this set
    // a good starting point for the restore check below.
    EXPECT_EQ(SlotsThatDiffer(p, PartImages::Default()).size(), size_t(PartImages::kSlots) - 1)
        << "merc keeps only the default lance";
    EXPECT_EQ(p.lancesprite, PartImages::Default().lancesprite);
    ASSERT_TRUE(SkinParts("player1", p));
    EXPECT_EQ(Names(p), kDefaultSet);

    // Two keys applied one after the other: the second owns every slot.
    ASSERT_TRUE(SkinParts("oldglory", p));
    ASSERT_TRUE(SkinParts("princess", p));
    EXPECT_TRUE(SlotsThatDiffer(p, Parts("princess")).empty());
    // The princess uses the default body, so this slot shows that a default cell is written over
    // what the earlier key left.
    EXPECT_EQ(Name(p.bodysprite), "sChickBody");
}

// The champion skins are near copies of each other, so they are compared slot by slot to pin down
// exactly where they part.
TEST(SkinPartsTest, ChampionLooks) {
    const PartImages glory = Parts("oldglory");
    EXPECT_EQ(Name(glory.feetsprite), "sChickFeetDown22");
    EXPECT_EQ(Name(glory.feetsprite2), "sChickFeetDown22");

    const PartImages ghost = Parts("championghost");
    // Slot 6 is feetsprite and slot 12 the knight's hair; the ghost has its own feet image and no
    // hair.
    EXPECT_EQ(SlotsThatDiffer(ghost, glory), (std::vector<int>{6, 12}));
    EXPECT_EQ(Name(ghost.feetsprite), "sChickFeet21");
    EXPECT_EQ(ghost.knighthairsprite, BlankSprite());
    EXPECT_EQ(ghost.feetsprite, Parts("champion").feetsprite);

    // One is the playable key and the other is not in the roster, yet both must give the same
    // images.
    EXPECT_TRUE(SlotsThatDiffer(Parts("champ"), Parts("champion")).empty());
}

// Spot checks single cells of the skin table across playable and other keys. A row such as
// {"viking", 2, "sBlank"} says that slot 2, the head's blink image, is blank for that key.
TEST(SkinPartsTest, SelectedCells) {
    struct Cell {
        const char* key;
        int slot;
        const char* image;
    };
    const Cell cells[] = {
        {"princess", 0, "sChickBody"},  // a dot: the default body
        {"princess", 12, "sBlank"},
        {"player2", 9, "sChickKnightBody4"},
        {"player2", 11, "sChickKnightHeadBlink"},
        {"playroad", 12, "sChickKnightHair7"},
        {"sirehogster", 5, "sChickTail34"},
        {"sirehogster", 10, "sChickKnightHead18"},
        {"viking", 2, "sBlank"},
        {"viking", 10, "sChickKnightHead29"},
        {"brumhilde", 3, "sChickNeck33"},
        {"clancy", 10, "sChickKnightHead12"},
        {"merc", 8, "sChickKnightLegs21"},
        {"buzzardleader", 10, "sChickKnightHead5"},
        {"buzzardpredator", 12, "sChickKnightHair5"},
        {"elite", 1, "sChickHead3"},
        {"roadknight", 12, "sBlank"},
        {"roadknightpredator", 12, "sChickKnightHair6"},
        {"roadknightelder", 10, "sChickKnightHead7"},
        {"porkfolkbandages", 10, "sChickKnightHead14"},
        {"bucketeer2", 10, "sChickKnightHead11"},
        {"bucketeer3", 12, "sChickKnightHair10"},
        {"chefknightcaptain", 8, "sChickKnightLegs20"},
        {"chefknightlassie", 9, "sChickKnightBody16"},
        {"skelly", 8, "sChickKnightLegs3"},
        {"duck", 2, "sChickHeadBlink26"},
        {"duck2", 12, "sChickKnightHair20"},
        {"koboldflag2", 10, "sChickKnightHead25"},
        {"imp", 7, "sChickFeetDown8"},
    };
    for (const Cell& c : cells)
        EXPECT_EQ(Name(Parts(c.key).Slot(c.slot)), c.image) << c.key << " slot " << c.slot;
}

// Skins that use the same image must hold the same id, otherwise comparing ids, as SlotsThatDiffer
// does, would report differences between equal pictures.
TEST(SkinPartsTest, EachImageNameHasOneId) {
    EXPECT_EQ(Parts("witch").tailsprite, Parts("merc").tailsprite);
    EXPECT_EQ(Parts("witch").tailsprite, Sprites().Id("sChickTail34"));
    EXPECT_EQ(Parts("viking").headblinksprite, BlankSprite());
    EXPECT_EQ(Parts("bucketeer").knightlegssprite, PartImages::Default().knightlegssprite);
}

TEST(RosterTest, NamesAndAbilities) {
    struct Row {
        const char* key;
        const char* name;
        std::vector<std::string> passives;
        const char* active;
    };
    // The comparison below is between vectors, so order counts as well as content. "all" stands
    // last, and WhatTheSelectScreenShows depends on that when it takes passives.back().
    const std::vector<std::string> all = {
        "chickenhop", "riskreward", "determination", "speedy", "sturdy", "heatseeker", "all"};
    const Row rows[] = {
        {"player1", "Sire Rouge", {"chickenhop"}, "joustsmash"},
        {"player2", "Sire Skyler", {"chickenhop"}, "joustsmash"},
        {"playroad", "Sire Helmstadt", {"sturdy"}, "joustsmash"},
        {"sirehogster", "Sire Hogster", {"chickenhop"}, "dashing"},
        {"princess", "Princess Pink", {"speedy"}, "valkyriejump"},
        {"green", "Green", {"speedy"}, "predatorfall"},
        {"viking", "Viking", {"riskreward"}, "joustsmash"},
        {"brumhilde", "Brumhilde", {"determination"}, "valkyriejump"},
        {"witch", "Witch Willow", {"heatseeker"}, "egggrab"},
        {"clancy", "Clancy Bucket", {"nothing"}, "nothing"},
        {"human", "Sir Lothar", {"riskreward"}, "egggrab"},
        {"sirearthur", "Sire Arthur", {"determination"}, "dashing"},
        {"fey", "Sash the Fey", {"determination"}, "joustsmash"},
        {"merc", "Rimtar", {"heatseeker"}, "predatorfall"},
        {"champ", "Joust Champion", all, "dashing"},
        {"oldglory", "Old Glory", all, "dashing"},
    };
    // Every playable character has its row, in roster order.
    ASSERT_EQ(std::size(rows), RosterKeys().size());
    // Checks the order of the rows against the roster, so a character inserted in the middle is
    // reported at its index and not as a wrong name further on.
    for (size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(rows[i].key, RosterKeys()[i]) << i;
    for (const Row& r : rows) {
        const Character* c = FindCharacter(r.key);
        ASSERT_NE(c, nullptr) << r.key;
        EXPECT_EQ(c->key, r.key);
        EXPECT_EQ(c->playername, r.name);
        std::vector<std::string> passives;
        for (Passive p : c->passives) passives.push_back(KeyOf(p));
        EXPECT_EQ(passives, r.passives) << r.key;
        // Compares the characters; a plain == on two C strings would compare their addresses.
        EXPECT_STREQ(KeyOf(c->active), r.active) << r.key;
    }
    // These keys do have images, so having a skin does not make a key a character.
    for (const char* k : {"champion", "championghost", "bucketeer3", "roadknightpredator"})
        EXPECT_EQ(FindCharacter(k), nullptr) << k << " is not playable";
}

// Goes from the constant to a key to a character, so reordering the roster without updating the
// constants fails here. Sire Skyler, key player2, is the one character without a row.
TEST(RosterTest, IndexesTheRulesNameAreTheirCharacters) {
    struct Row { int index; const char* name; };
    for (Row r : {Row{kSireRouge, "Sire Rouge"}, Row{kSireHelmstadt, "Sire Helmstadt"},
                  Row{kSireHogster, "Sire Hogster"}, Row{kPrincessPink, "Princess Pink"}, Row{kGreen, "Green"},
                  Row{kViking, "Viking"}, Row{kBrumhilde, "Brumhilde"}, Row{kWitchWillow, "Witch Willow"},
                  Row{kClancyBucket, "Clancy Bucket"}, Row{kSirLothar, "Sir Lothar"},
                  Row{kSireArthur, "Sire Arthur"}, Row{kSashTheFey, "Sash the Fey"}, Row{kRimtar, "Rimtar"},
                  Row{kJoustChampion, "Joust Champion"}, Row{kOldGlory, "Old Glory"}}) {
        const Character* c = FindCharacter(RosterKeyAt(r.index));
        ASSERT_NE(c, nullptr) << r.index;
        EXPECT_EQ(c->playername, r.name) << r.index;
    }
    // An index just outside either end falls back to the first character's key.
    EXPECT_EQ(RosterKeyAt(-1), "player1");
    EXPECT_EQ(RosterKeyAt(Globals::kRosterSize), "player1");
}

TEST(RosterTest, EveryCharacterIsCompleteAndItsAbilitiesHaveTexts) {
    std::set<std::string> names;
    for (const auto& k : RosterKeys()) {
        const Character* c = FindCharacter(k);
        ASSERT_NE(c, nullptr) << k;
        EXPECT_EQ(c->key, k);
        // insert reports false in second when the name is already in the set, which catches two
        // characters sharing a name.
        EXPECT_TRUE(names.insert(c->playername).second) << "two characters named " << c->playername;
        // Other code here calls passives.back(), which is undefined on an empty list, so even a
        // character without a real ability holds the "nothing" passive.
        ASSERT_FALSE(c->passives.empty()) << k;
        // "error" is the text the lookup gives for an ability it does not know, so an ability
        // added without its text is caught here.
        for (const auto& p : c->passives)
            EXPECT_NE(GetPassiveDescription(p), "error") << k << " passive " << KeyOf(p);
        EXPECT_NE(GetActiveDescription(c->active), "error") << k << " active " << KeyOf(c->active);
    }
}

TEST(RosterTest, BiographiesAndEndings) {
    int pyrehearts = 0;
    // Holds biographies and endings together, so a biography may not repeat another character's
    // ending either.
    std::set<std::string> seen;
    for (const auto& k : RosterKeys()) {
        const Character* c = FindCharacter(k);
        ASSERT_NE(c, nullptr);
        // The limits count characters, and line breaks are included: 78 to 114 for a biography,
        // 122 to 142 for an ending.
        EXPECT_GE(c->description.size(), 78u) << k;
        EXPECT_LE(c->description.size(), 114u) << k;
        EXPECT_GE(c->win.size(), 122u) << k;
        EXPECT_LE(c->win.size(), 142u) << k;
        EXPECT_TRUE(seen.insert(c->description).second) << k;
        EXPECT_TRUE(seen.insert(c->win).second) << k;
        for (const std::string* t : {&c->description, &c->win})
            for (char ch : *t)
                EXPECT_TRUE(ch == '\n' || (ch >= 32 && ch < 127)) << k << ": plain text only";
        EXPECT_EQ(c->description.find('\n'), std::string::npos) << k;
        // Old Glory's ending is the exception, as it closes with a signature on its own line; that
        // break is checked below.
        if (k != "oldglory") {
            EXPECT_EQ(c->win.find('\n'), std::string::npos) << k;
        }
        // Counts characters, not mentions: one whose biography and ending both have the phrase
        // adds one.
        if ((c->description + c->win).find("the Pyrehearts") != std::string::npos) ++pyrehearts;
    }
    EXPECT_GE(pyrehearts, 3);

    const std::string& glory = FindCharacter("oldglory")->win;
    EXPECT_NE(glory.find("Tiltfeather"), std::string::npos);
    const std::string signature = "\n- Vexbramble";
    // Guards the subtraction below. The sizes are unsigned, so a shorter text would wrap round to
    // a huge offset and substr would throw.
    ASSERT_GT(glory.size(), signature.size());
    EXPECT_EQ(glory.substr(glory.size() - signature.size()), signature);
    // find gives the first line break, and the signature begins with one, so finding it exactly
    // there means that no earlier break exists.
    EXPECT_EQ(glory.find('\n'), glory.size() - signature.size()) << "a single line break";
}

TEST(AbilityTextsTest, IconsAndTexts) {
    struct Row {
        const char* key;
        int icon;
        const char* passive;  // nullptr: not a passive
        const char* active;   // nullptr: not an active
    };
    // Icon 0 belongs to "chickenhop" and is also the answer for an unknown key, so the icon alone
    // does not tell whether a key was found; the texts do. "nothing" is the one key that has both
    // a passive and an active text.
    const Row rows[] = {
        {"chickenhop", 0, "PASSIVE: Chicken Hop\nBigger jump after touching ground", nullptr},
        {"joustsmash", 1, nullptr, "ACTIVE: Joust Smash\nActivate for a downward stomp!"},
        {"dashing", 2, nullptr, "ACTIVE: Dashing Rogue\nActivate to dash to the front!"},
        {"determination", 3, "PASSIVE: Determination\nRegain Active after stepping on enemy",
         nullptr},
        {"valkyriejump", 4, nullptr, "ACTIVE: Valkyrie Jump\nActivate for a big jump!"},
        {"speedy", 5, "PASSIVE: Haste\nBe swifter.", nullptr},
        {"riskreward", 6, "PASSIVE: Risk Reward\nStep or be stepped on, no bumping", nullptr},
        {"nothing", 7, "PASSIVE: Nothing!", "ACTIVE: Nothing!"},
        {"sturdy", 8, "PASSIVE: Knightly Valor\nTwo more lives.", nullptr},
        {"egggrab", 9, nullptr, "ACTIVE: Egg Thief\nActivate to grab all eggs!"},
        {"all", 10, "PASSIVE: All! \nAll other passives, at once", nullptr},
        {"heatseeker", 11, "PASSIVE: Heat Seeker\nRegain active way faster near lava!", nullptr},
        {"predatorfall", 12, nullptr, "ACTIVE: Predator Fall\nTeleport to the sky"},
        // Unknown keys: matching is exact and case-sensitive.
        {"", 0, nullptr, nullptr},
        {"Speedy", 0, nullptr, nullptr},
        {"joust smash", 0, nullptr, nullptr},
        {"nothing ", 0, nullptr, nullptr},
        {"PASSIVE: Haste", 0, nullptr, nullptr},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(GetIcon(r.key), r.icon) << '"' << r.key << '"';
        // A nullptr in the row stands for the "error" text, so asking for an active ability's
        // passive text must fail just as an unknown key does.
        EXPECT_EQ(GetPassiveDescription(r.key), r.passive ? r.passive : "error") << r.key;
        EXPECT_EQ(GetActiveDescription(r.key), r.active ? r.active : "error") << r.key;
    }
}

TEST(AbilityTextsTest, WhatTheSelectScreenShows) {
    // Clancy: the "nothing" icon twice, each text a single line.
    const Character* clancy = FindCharacter("clancy");
    ASSERT_NE(clancy, nullptr);
    EXPECT_EQ(GetIcon(clancy->passives.back()), 7);
    EXPECT_EQ(GetIcon(clancy->active), 7);
    EXPECT_EQ(GetPassiveDescription(clancy->passives.back()).find('\n'), std::string::npos);
    EXPECT_EQ(GetActiveDescription(clancy->active).find('\n'), std::string::npos);

    // The champions end holding "all": its own icon and text.
    for (const char* k : {"champ", "oldglory"}) {
        const Character* c = FindCharacter(k);
        ASSERT_NE(c, nullptr);
        // The champions hold several passives and the last one decides the icon and text checked
        // here. With "all" moved forward, back() would give another passive's icon instead of 10.
        EXPECT_EQ(c->passives.back(), Passive::All);
        EXPECT_EQ(GetIcon(c->passives.back()), 10) << k;
        // rfind with position 0 tries a match only at the start, which makes it a prefix test; the
        // rest of the text is covered by IconsAndTexts.
        EXPECT_EQ(GetPassiveDescription(c->passives.back()).rfind("PASSIVE: All!", 0), 0u) << k;
    }
    EXPECT_EQ(GetIcon(FindCharacter("playroad")->passives.back()), 8);
}
