/*
 * Holds the whole tournament as two constant tables and copies them into the parallel arrays of
 * oGame. The waves and the knights are tied together only by order: each wave takes the next
 * `amount` rows of the knight table, so BuildTournament walks both in a single pass with one
 * knight counter that is never reset. Changing the size or order of a wave therefore shifts which
 * knights belong to it and to the waves after it.
 */
#include "match/tournament.h"

#include "match/game.h"
#include "roster/skins.h"

namespace {
// One wave. A team that fights in two waves has two rows with its name repeated, so a change to
// the name must be made in both.
struct WaveRow {
    const char* team;
    // How many knights the wave takes from the knight table. All amounts together must equal the
    // number of knight rows, 56.
    int amount;
    const char* saying;
    const char* loss;
};
// One knight. Its place in the table becomes its index in the game's arrays, and the rows after it
// matter too, since the unlock rules look at the knights that follow a certain one.
struct KnightRow {
    // Also a key: the unlock check compares the full names of some knights, such as "Hunter" and
    // "The Dark Lord", letter by letter. Renaming one here without changing it there stops its
    // unlock.
    const char* name;
    const char* shortname;  // nullptr: the full name
    const char* personality;
    // Either "none" or "boss" in this table.
    const char* special;
    // The starting count. The unlock check takes 0 as beaten and 1 or more as still standing, so
    // each knight has to start above 0.
    int lives;
    const char* skin;
};

// The ten teams in nineteen waves, in the order they are met.
const WaveRow kWaves[] = {
    {"Three Bucketeers", 1, "Let's get them, brothers!", "It was fun! Try again, you'll surely best us next time!"},
    {"Three Bucketeers", 3, "Let's get them, brothers!", "It was fun! Try again, you'll surely best us next time!"},
    {"The Road Knights", 3, "For Sire Edwyn!", "We got our honour back! As for you, hope we encounter each other next tournament, sire!"},
    {"The Road Knights", 1, "For Sire Edwyn!", "It was a tough fight, you did well, sire."},
    {"The Buzzards", 3, "Prepare for the joust of your life, sire!", "Jeez, sire. I thought i was to fight a real opponent."},
    {"The Buzzards", 2, "Prepare for the joust of your life, sire!", "We expected a real fight. You just suck."},
    {"The Porkfolk", 4, "*pig noises*", "For the glory of the Big Sow!"},
    {"The Porkfolk", 2, "*pig noises*", "This hunt was easy. Try harder next time."},
    {"The Chef Knights", 4, "Make haste, the Chef King demands it!", "Omelettes for everyone!"},
    {"The Chef Knights", 3, "Make haste, the Chef King demands it!", "THAT WAS EASY. NEXT ONE."},
    {"The Bold Kobolds", 3, "This one will be eassssy", "When do the actually hard opponentss ssstart?"},
    {"The Bold Kobolds", 4, "This one will be eassssy", "Sssilly you, thinking you can win this. Hah!"},
    {"The Evil Dead", 5, "*bone noises and grunts*", "*bone noises and grunts*"},
    {"The Evil Dead", 5, "*bone noises and grunts*", "Another one falls against the Dark Army, muahahahaha!"},
    {"The Sparduckus", 2, "Ave Duckaesar!", "Good. Now to invade the Parthians."},
    {"The Sparduckus", 4, "Ave Duckaesar!", "Good. Now to invade the Parthians."},
    {"Impish Rogues", 2, "Esta va a estar facil muchachos, vamos", "Unos petes estos, eh"},
    {"Impish Rogues", 4, "Esta va a estar facil muchachos, vamos", "Unos petes estos, eh"},
    {"The Champion", 1, "---", "Try again. You can do it."},
};

// The fifty-six knights, wave by wave in table order.
const KnightRow kKnights[] = {
    {"Clancy Bucketeer", nullptr, "basic", "none", 3, "bucketeer3"},
    {"Horace Bucketeer", nullptr, "basic", "none", 3, "bucketeer"},
    {"Clancy Bucketeer (again)", "Clancy Bucketeer", "basic", "none", 3, "bucketeer3"},
    {"Richie Bucketeer", nullptr, "basic", "none", 3, "bucketeer2"},
    {"Sire Catristan", nullptr, "basic", "none", 3, "roadknight"},
    {"Sire Thomas", nullptr, "basic", "none", 3, "roadknight"},
    {"Sire Galahad", nullptr, "heighter", "none", 3, "roadknight"},
    {"Elder Sire Edwyn", "Sire Edwyn", "basic", "boss", 3, "roadknightelder"},
    {"Sire Raevyn", nullptr, "basic", "none", 3, "buzzardbasic"},
    {"Sire Richard The Third", "Sire Richard", "predator", "none", 3, "buzzardpredator"},
    {"Sire Frank", nullptr, "heighter", "none", 3, "buzzardbasic"},
    {"Sire Frederick The Swift", "Sire Frederick", "heighter", "boss", 4, "buzzardleader"},
    {"Sire Percival", nullptr, "predator", "none", 3, "buzzardpredator"},
    {"Mork", nullptr, "predator", "none", 2, "porkfolk"},
    {"Hog", nullptr, "basic", "none", 2, "porkfolknohelmet"},
    {"Gork", nullptr, "heighter", "none", 2, "porkfolk"},
    {"Pigsy", nullptr, "basic", "none", 2, "porkfolknohelmet"},
    {"Hunter", nullptr, "predator", "boss", 3, "porkfolkhunter"},
    {"Bandages", nullptr, "predator", "boss", 2, "porkfolkbandages"},
    {"Guard Aldwin", nullptr, "basic", "none", 3, "chefknight"},
    {"Guard Tabitha", nullptr, "heighter", "none", 3, "chefknight"},
    {"Guard Willulf", nullptr, "jouster", "none", 3, "chefknight"},
    {"Captain Lauren", nullptr, "elite", "none", 3, "chefknightcaptain"},
    {"Lassie, The Cook", nullptr, "jouster", "boss", 4, "chefknightlassie"},
    {"Captain Stephen", nullptr, "elite", "none", 2, "chefknightcaptain"},
    {"Captain Radhilde", nullptr, "elite", "none", 2, "chefknightcaptain"},
    {"Lime", nullptr, "predator", "none", 2, "koboldflag"},
    {"Ghak", nullptr, "jouster", "none", 2, "kobold"},
    {"Thokk", nullptr, "elite", "none", 2, "koboldflag"},
    {"Mahiah", nullptr, "elite", "none", 3, "koboldflag2"},
    {"Grakk", nullptr, "basic", "none", 2, "kobold"},
    {"Yh'kk", nullptr, "jouster", "boss", 2, "koboldflag"},
    {"Quillane", nullptr, "basic", "boss", 2, "kobold"},
    {"Boney", nullptr, "basic", "none", 2, "skelly"},
    {"Vexbramble", nullptr, "basic", "none", 2, "skelly"},
    {"Boner", nullptr, "basic", "none", 2, "skelly"},
    {"Agent Skully", nullptr, "basic", "none", 2, "skelly"},
    {"Dem Bones", nullptr, "basic", "none", 2, "skelly"},
    {"The Dark Lord", nullptr, "elite", "none", 4, "elite"},
    {"Skelly", nullptr, "basic", "none", 2, "skelly"},
    {"Bones", nullptr, "basic", "none", 2, "skelly"},
    {"Bob", nullptr, "basic", "none", 2, "skelly"},
    {"Sticky", nullptr, "basic", "none", 2, "skelly"},
    {"Brutus", nullptr, "elite", "none", 3, "duck"},
    {"Publius", nullptr, "elite", "none", 3, "duck"},
    {"Caesar", nullptr, "elite", "none", 3, "duck2"},
    {"Crassus", nullptr, "elite", "none", 3, "duck2"},
    {"Pompey", nullptr, "elite", "none", 3, "duck2"},
    {"Nero", nullptr, "elite", "none", 3, "duck2"},
    {"Pedro", nullptr, "predator", "boss", 2, "imp"},
    {"Luis", nullptr, "predator", "none", 2, "imp"},
    {"Pancho", nullptr, "predator", "none", 3, "imp"},
    {"Gwimbly", nullptr, "heighter", "none", 2, "imp"},
    {"Pepe", nullptr, "jouster", "none", 2, "imp"},
    {"Zarandel", nullptr, "elite", "none", 3, "imp"},
    {"The Champion", nullptr, "elite", "boss", 6, "champion"},
};
// These tie the tables to the array sizes in oGame, so a row added or removed without changing the
// constant does not compile. They do not compare the sum of the wave amounts with the number of
// knights, so that has to be kept by hand: too large a sum would read past the end of kKnights.
static_assert(sizeof(kWaves) / sizeof(kWaves[0]) == oGame::kWaves);
static_assert(sizeof(kKnights) / sizeof(kKnights[0]) == oGame::kKnights);
}  // namespace

void BuildTournament(oGame& g) {
    g.skin = RosterKeys();
    g.parts = PartImages::Default();
    // w counts waves and k counts knights over the whole tournament.
    int w = 0, k = 0;
    for (const WaveRow& row : kWaves) {
        g.waveteam[size_t(w)] = row.team;
        g.waveamount[size_t(w)] = row.amount;
        // The same amount goes into three arrays, here as the wave's maximum and below as its
        // units, so all three start out equal.
        g.wavemaxenemies[size_t(w)] = row.amount;
        g.wavesaying[size_t(w)] = row.saying;
        g.waveloss[size_t(w)] = row.loss;
        // The index of the wave's first knight: the previous start plus the previous amount. The
        // first waves have 1, 3, 3 and 1 knights, so the starts run 0, 1, 4, 7, 8. It reads the
        // entry before it, so the waves must be filled in order.
        g.waveknightstart[size_t(w)] = w == 0 ? 0 : g.waveknightstart[size_t(w - 1)] + g.waveamount[size_t(w - 1)];
        g.waveunits[size_t(w)] = row.amount;
        ++w;
        // i ends with the wave while k carries on, which is what gives the next wave the next
        // knights. The second wave, for example, covers k = 1 to 3.
        for (int i = 0; i < row.amount; ++i, ++k) {
            const KnightRow& kn = kKnights[k];
            size_t ki = size_t(k);
            g.knightnames[ki] = kn.name;
            // Falls back to the full name, so readers of the short names need no check of their
            // own. "Clancy Bucketeer (again)" gets "Clancy Bucketeer", while "Mork" stays "Mork".
            g.knightshortnames[ki] = kn.shortname ? kn.shortname : kn.name;
            g.knightpersonality[ki] = kn.personality;
            g.knightspecial[ki] = kn.special;
            g.knightlives[ki] = kn.lives;
            g.knightskin[ki] = kn.skin;
            // Each knight starts with its own index as its number.
            g.knightnumber[ki] = k;
        }
    }
    // The index of the last wave and not the count: after 19 rows w is 19, so this is 18.
    g.maxwave = w - 1;
}
