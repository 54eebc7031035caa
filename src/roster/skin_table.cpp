/*
 * Holds the characters' texts, abilities and part images as two literal tables and answers lookups
 * by key or roster index. The first lookup of any kind builds one shared Tables object: its
 * constructor copies the roster rows into Character objects, indexes them by key, then turns the
 * image names of each look into a PartImages. From then on the data is constant, and the lookups
 * only read vectors and hash maps. The two tables are joined by nothing but their key strings, so
 * a playable character needs the same key in both.
 */
#include <array>
#include <unordered_map>

#include "roster/skins.h"

namespace {

using SlotNames = PartImages::Names;

// A cell that takes the default image of its slot.
constexpr const char* D = nullptr;

// One look: a key and its thirteen image names. Names go to slots by position alone and all have
// the same type, so leaving one out shifts those after it into the wrong slots without a type
// error. D keeps the default image, while "sBlank" is a name like the others and replaces it. The
// "player2" row, for example, changes the body, the rider's body, the rider's head and the hair,
// and leaves the other nine slots at D.
struct SkinRow {
    const char* key;
    SlotNames parts;
};

// Every look of the game: the sixteen playable keys first, in roster order,
// then the enemy and special keys. Columns: body, head, head blink, neck,
// lance, tail, standing feet, dangling feet, rider's legs, rider's body,
// rider's head, rider's blink, hair. D keeps the player1 image of that slot.
const SkinRow kSkinRows[] = {
    {"player1", {D, D, D, D, D, D, D, D, D, D, D, D, D}},
    {"player2",
     {"sChickBody4", D, D, D, D, D, D, D, D, "sChickKnightBody4", "sChickKnightHead4", D,
      "sChickKnightHair4"}},
    {"playroad",
     {"sChickBody4", "sChickHead6", D, D, D, D, "sChickFeet6", "sChickFeetDown6", D, D,
      "sChickKnightHead6", "sChickKnightHeadBlink6", "sChickKnightHair7"}},
    {"sirehogster",
     {D, "sChickHead6", D, D, D, "sChickTail34", D, D, D, "sChickKnightBody8", "sChickKnightHead18",
      "sChickKnightHeadBlink8", "sChickKnightHair18"}},
    {"princess",
     {D, "sChickHead28", D, D, D, D, D, D, "sChickKnightLegs28", "sChickKnightBody28",
      "sChickKnightHead28", "sChickKnightHeadBlink28", "sBlank"}},
    {"green",
     {"sChickBody2", "sChickHead2", D, D, D, D, D, D, "sChickKnightLegs23", "sChickKnightBody27",
      "sChickKnightHead27", "sChickKnightHeadBlink23", "sChickKnightHair27"}},
    {"viking",
     {D, "sChickHead19", "sBlank", "sChickNeck32", D, D, "sChickFeet8", "sChickFeetDown8",
      "sChickKnightLegs29", "sChickKnightBody19", "sChickKnightHead29", "sBlank", "sBlank"}},
    {"brumhilde",
     {D, "sChickHead26", "sChickHeadBlink26", "sChickNeck33", D, D, D, D, D, "sChickKnightBody26",
      "sChickKnightHead26", "sChickKnightHeadBlink26", "sChickKnightHair26"}},
    {"witch",
     {"sChickBody33", "sChickHead30", D, D, D, "sChickTail34", "sChickFeet8", "sChickFeetDown8",
      "sChickKnightLegs30", "sChickKnightBody30", "sChickKnightHead30", "sChickKnightHeadBlink30",
      "sChickKnightHair30"}},
    {"clancy",
     {D, "sChickHead10", D, D, D, D, D, D, D, "sChickKnightBody10", "sChickKnightHead12", "sBlank",
      "sChickKnightHair10"}},
    {"human",
     {"sChickBody4", "sChickHead31", D, "sChickNeck32", D, D, D, D, D, "sChickKnightBody31",
      "sChickKnightHead31", "sChickKnightHeadBlink31", "sChickKnightHair31"}},
    {"sirearthur",
     {"sChickBody32", "sChickHead32", "sChickHeadBlink32", "sChickNeck32", D, "sChickTail34",
      "sChickFeet6", "sChickFeetDown6", D, "sChickKnightBody32", "sChickKnightHead32",
      "sChickKnightHeadBlink32", "sBlank"}},
    {"fey",
     {"sChickBody33", "sChickHead33", D, "sChickNeck33", D, D, D, D, "sChickKnightLegs33",
      "sChickKnightBody33", "sChickKnightHead33", "sChickKnightHeadBlink33", "sChickKnightHair33"}},
    {"merc",
     {"sChickBody32", "sChickHead34", "sChickHeadBlink34", "sChickNeck34", D, "sChickTail34",
      "sChickFeet8", "sChickFeetDown8", "sChickKnightLegs21", "sChickKnightBody34",
      "sChickKnightHead34", "sChickKnightHeadBlink34", "sChickKnightHair34"}},
    {"champ",
     {D, "sChickHead21", D, "sChickNeck21", "sChickLance21", "sChickTail21", "sChickFeet21",
      "sChickFeetDown21", "sChickKnightLegs21", "sChickKnightBody21", "sChickKnightHead21",
      "sBlank", "sChickKnightHair21"}},
    {"oldglory",
     {"sChickBody22", "sChickHead22", "sBlank", "sChickNeck22", "sChickLance22", "sChickTail22",
      "sChickFeetDown22", "sChickFeetDown22", "sChickKnightLegs22", "sChickKnightBody22",
      "sChickKnightHead22", "sBlank", "sChickKnightHair22"}},
    {"buzzardbasic",
     {"sChickBody2", "sChickHead2", D, D, "sChickLance2", D, "sChickFeet2", "sChickFeetDown2", D,
      "sChickKnightBody2", "sChickKnightHead2", D, "sBlank"}},
    {"buzzardleader",
     {"sChickBody2", "sChickHead2", D, D, "sChickLance2", D, "sChickFeet2", "sChickFeetDown2", D,
      "sChickKnightBody2", "sChickKnightHead5", D, "sChickKnightHair2"}},
    {"buzzardpredator",
     {"sChickBody2", "sChickHead2", D, D, "sChickLance2", "sChickTail34", "sChickFeet2",
      "sChickFeetDown2", D, "sChickKnightBody2", "sChickKnightHead2", D, "sChickKnightHair5"}},
    {"elite",
     {"sChickBody2", "sChickHead3", D, "sChickNeck32", D, "sChickTail34", D, D, "sChickKnightLegs3",
      "sChickKnightBody3", "sChickKnightHead3", D, "sBlank"}},
    {"roadknight",
     {"sChickBody4", "sChickHead6", D, D, "sChickLance2", D, "sChickFeet6", "sChickFeetDown6", D, D,
      "sChickKnightHead6", "sChickKnightHeadBlink6", "sBlank"}},
    {"roadknightpredator",
     {"sChickBody4", "sChickHead6", D, D, "sChickLance2", D, "sChickFeet6", "sChickFeetDown6", D, D,
      "sChickKnightHead6", "sChickKnightHeadBlink6", "sChickKnightHair6"}},
    {"roadknightelder",
     {"sChickBody4", "sChickHead6", D, D, "sChickLance2", "sChickTail34", "sChickFeet6",
      "sChickFeetDown6", D, D, "sChickKnightHead7", "sChickKnightHeadBlink6", "sChickKnightHair7"}},
    {"porkfolk",
     {D, "sChickHead8", "sChickHeadBlink8", D, "sChickLance8", D, "sChickFeet8", "sChickFeetDown8",
      D, "sChickKnightBody8", "sChickKnightHead8", "sChickKnightHeadBlink8", "sBlank"}},
    {"porkfolknohelmet",
     {D, "sChickHead8", "sChickHeadBlink8", D, "sChickLance8", D, "sChickFeet8", "sChickFeetDown8",
      D, "sChickKnightBody8", "sChickKnightHead9", "sChickKnightHeadBlink8", "sBlank"}},
    {"porkfolkhunter",
     {D, "sChickHead8", "sChickHeadBlink8", D, "sChickLance8", "sChickTail34", "sChickFeet8",
      "sChickFeetDown8", D, "sChickKnightBody8", "sChickKnightHead13", "sChickKnightHeadBlink8",
      "sBlank"}},
    {"porkfolkbandages",
     {D, "sChickHead8", "sChickHeadBlink8", D, "sChickLance8", "sChickTail34", "sChickFeet8",
      "sChickFeetDown8", D, "sChickKnightBody8", "sChickKnightHead14", "sChickKnightHeadBlink8",
      "sBlank"}},
    {"bucketeer",
     {D, "sChickHead10", D, D, "sChickLance10", D, D, D, D, "sChickKnightBody10",
      "sChickKnightHead10", "sBlank", "sBlank"}},
    {"bucketeer2",
     {D, "sChickHead10", D, D, "sChickLance10", D, D, D, D, "sChickKnightBody10",
      "sChickKnightHead11", "sBlank", "sBlank"}},
    {"bucketeer3",
     {D, "sChickHead10", D, D, "sChickLance10", D, D, D, D, "sChickKnightBody10",
      "sChickKnightHead12", "sBlank", "sChickKnightHair10"}},
    {"chefknight",
     {"sChickBody4", "sChickHead2", D, D, "sChickLance15", D, D, D, "sChickKnightLegs15",
      "sChickKnightBody15", "sChickKnightHead15", D, "sChickKnightHair15"}},
    {"chefknightlassie",
     {"sChickBody4", "sChickHead2", D, D, "sChickLance16", "sChickTail34", D, D,
      "sChickKnightLegs15", "sChickKnightBody16", "sChickKnightHead16", "sBlank", "sBlank"}},
    {"chefknightcaptain",
     {D, "sChickHead2", D, D, "sChickLance16", "sChickTail34", D, D, "sChickKnightLegs20",
      "sChickKnightBody15", "sChickKnightHead17", "sBlank", "sChickKnightHair20"}},
    {"skelly",
     {D, "sChickHead19", "sBlank", D, "sChickLance2", D, "sChickFeet8", "sChickFeetDown8",
      "sChickKnightLegs3", "sChickKnightBody19", "sChickKnightHead19", "sBlank", "sBlank"}},
    {"duck",
     {"sChickBody20", "sChickHead20", "sChickHeadBlink26", D, "sChickLance20", D, D, D,
      "sChickKnightLegs20", "sChickKnightBody20", "sChickKnightHead20", "sBlank", "sBlank"}},
    {"duck2",
     {"sChickBody20", "sChickHead20", "sChickHeadBlink26", D, "sChickLance20", D, D, D,
      "sChickKnightLegs20", "sChickKnightBody20", "sChickKnightHead20", "sBlank",
      "sChickKnightHair20"}},
    {"champion",
     {D, "sChickHead21", D, "sChickNeck21", "sChickLance21", "sChickTail21", "sChickFeet21",
      "sChickFeetDown21", "sChickKnightLegs21", "sChickKnightBody21", "sChickKnightHead21",
      "sBlank", "sChickKnightHair21"}},
    {"championghost",
     {"sChickBody22", "sChickHead22", "sBlank", "sChickNeck22", "sChickLance22", "sChickTail22",
      "sChickFeet21", "sChickFeetDown22", "sChickKnightLegs22", "sChickKnightBody22",
      "sChickKnightHead22", "sBlank", "sBlank"}},
    {"kobold",
     {"sChickBody2", "sChickHead2", D, D, "sChickLance2", D, "sChickFeet2", "sChickFeetDown2",
      "sChickKnightLegs23", "sChickKnightBody23", "sChickKnightHead23", "sChickKnightHeadBlink23",
      "sBlank"}},
    {"koboldflag",
     {"sChickBody2", "sChickHead2", D, D, "sChickLance2", D, "sChickFeet2", "sChickFeetDown2",
      "sChickKnightLegs23", "sChickKnightBody23", "sChickKnightHead23", "sChickKnightHeadBlink23",
      "sChickKnightHair23"}},
    {"koboldflag2",
     {"sChickBody2", "sChickHead2", D, D, "sChickLance2", "sChickTail34", "sChickFeet2",
      "sChickFeetDown2", "sChickKnightLegs23", "sChickKnightBody23", "sChickKnightHead25",
      "sChickKnightHeadBlink23", "sChickKnightHair23"}},
    {"imp",
     {D, "sChickHead24", D, D, "sChickLance24", D, "sChickFeet8", "sChickFeetDown8",
      "sChickKnightLegs24", "sChickKnightBody24", "sChickKnightHead24", "sBlank", "sBlank"}},
};

// A character as written in the literal table, with plain pointers to string literals; Tables
// copies it into a Character, whose strings own their text. Members are filled by position and the
// first four share one type, so swapping `description` and `win` in a row would still compile and
// put the ending text where the biography belongs.
struct RosterRow {
    const char* key;
    const char* playername;
    const char* description;
    const char* win;
    std::vector<Passive> passives;
    Active active;
};

// Builds the rows afresh on each call and returns them by value; the Tables constructor calls it
// once and drops the rows after copying them. The two champion rows each get their own copy of the
// seven entries in `allPassives`. Order matters in that list, because passives are applied from
// first to last: an entry added behind Passive::All would take its place as the last one applied.
std::vector<RosterRow> RosterRows() {
    // The champions carry every passive; `all` comes last, so it is the one they hold.
    const std::vector<Passive> allPassives = {Passive::ChickenHop,    Passive::RiskReward,
                                              Passive::Determination, Passive::Speedy,
                                              Passive::Sturdy,        Passive::HeatSeeker,
                                              Passive::All};
    // A row's position becomes the character's roster index, so the rows must follow RosterIndex
    // in skins.h and the first sixteen rows of kSkinRows. "clancy" is the tenth row, which gives
    // index 9, the value of kClancyBucket. The static_assert in skins.h compares the enum with
    // Globals::kRosterSize and does not see this list, so whoever inserts or moves a row has to
    // change the enum and kSkinRows along with it. A character without abilities still names
    // Passive::Nothing and Active::Nothing.
    return {
        {"player1",
         "Sire Rouge",
         "The pride of the Pyrehearts. Rouge has never lost a joust, mostly because this "
         "is his very first one.",
         "Sire Rouge brought the golden lance home to the Pyrehearts. The feast lasted a "
         "week, and his hen got her own statue in the square.",
         {Passive::ChickenHop},
         Active::JoustSmash},
        {"player2",
         "Sire Skyler",
         "Rouge's cousin and loudest fan. Skyler rides for the Pyrehearts and swears blue "
         "armour is a family tradition.",
         "Skyler won the tournament and finally outshone his cousin. He tells the story "
         "every day, and the Pyrehearts kindly pretend to listen.",
         {Passive::ChickenHop},
         Active::JoustSmash},
        {"playroad",
         "Sire Helmstadt",
         "A retired Road Knight who joined the Pyrehearts. His helmet has outlasted three "
         "wars and all of his patience.",
         "Helmstadt hung the trophy on his battered old helm and rode home proud. The Road "
         "Knights now salute him whenever he passes by.",
         {Passive::Sturdy},
         Active::JoustSmash},
        {"sirehogster",
         "Sire Hogster",
         "Raised by the Porkfolk, knighted by the Pyrehearts. Sire Hogster charges first "
         "and asks questions never.",
         "Sire Hogster returned to the Porkfolk a hero. They threw him a mud feast, and "
         "the Pyrehearts named him their honorary pig knight.",
         {Passive::ChickenHop},
         Active::Dashing},
        {"princess",
         "Princess Pink",
         "She ran away from a royal wedding on a stolen hen. Fast, fearless, and still "
         "wearing the tiara.",
         "Princess Pink won the only crown she ever wanted. She never went back to the "
         "wedding, and her hen now rules half the kingdom.",
         {Passive::Speedy},
         Active::ValkyrieJump},
        {"green",
         "Green",
         "Nobody knows where Green came from, or what Green is. The hen seems to know, and "
         "she is not telling.",
         "Green took the trophy and vanished into the swamp without a word. Kobolds still "
         "leave eggs at the edge of the marsh, just in case.",
         {Passive::Speedy},
         Active::PredatorFall},
        {"viking",
         "Viking",
         "Sailed across three seas looking for a good fight. Found a chicken instead, and "
         "honestly he is thrilled.",
         "Viking carried the trophy back across three seas. His village now worships a "
         "chicken, and he has never been happier in his life.",
         {Passive::RiskReward},
         Active::JoustSmash},
        {"brumhilde",
         "Brumhilde",
         "A valkyrie sent down to collect brave souls. She decided to collect trophies "
         "instead, starting with this one.",
         "Brumhilde flew the trophy up to her hall in the clouds. The other valkyries are "
         "jealous, and she reminds them of it every day.",
         {Passive::Determination},
         Active::ValkyrieJump},
        {"witch",
         "Witch Willow",
         "Brews potions from lava and stolen eggs. The Pyrehearts let her join because "
         "nobody dared to say no.",
         "Willow melted the trophy into a cauldron and brewed the finest omelette in the "
         "realm. The Pyrehearts still talk about that breakfast.",
         {Passive::HeatSeeker},
         Active::EggGrab},
        {"clancy",
         "Clancy Bucket",
         "The least bold of the Three Bucketeers. Clancy has no skills, no plan, and a "
         "bucket he calls a helmet.",
         "Against all odds, Clancy Bucket won the tournament. His brothers still do not "
         "believe it, so he wears the trophy as his new bucket.",
         {Passive::Nothing},
         Active::Nothing},
        {"human",
         "Sir Lothar",
         "A plain, honest knight in a tournament full of feathers. He steals eggs, but "
         "always very politely.",
         "Sir Lothar accepted the trophy with a bow and a thank you. The next morning he "
         "returned every stolen egg, each with a note of apology.",
         {Passive::RiskReward},
         Active::EggGrab},
        {"sirearthur",
         "Sire Arthur",
         "Claims to be a legendary king. He has a sword in a stone somewhere, he says, but "
         "brought a lance today.",
         "Sire Arthur set the trophy beside his round table. Now nobody doubts he is a "
         "legend, though they still doubt that sword story.",
         {Passive::Determination},
         Active::Dashing},
        {"fey",
         "Sash the Fey",
         "A fey from the twilight woods who joined the Pyrehearts on a bet. Sash has never "
         "lost a bet, or a smile.",
         "Sash won the bet and the tournament in one go. The twilight woods held a dance "
         "that lasted a year, and every Pyrehearts knight came.",
         {Passive::Determination},
         Active::JoustSmash},
        {"merc",
         "Rimtar",
         "A mercenary who fights for whoever pays in eggs. This season the Pyrehearts "
         "paid, so here he is, grumbling.",
         "Rimtar took the prize money and the trophy, then sold the trophy back to the "
         "organisers. He is now the richest knight in the land.",
         {Passive::HeatSeeker},
         Active::PredatorFall},
        {"champ", "Joust Champion",
         "The reigning champion, bored of winning from the top. Now he rides for the "
         "Pyrehearts to win it from below.",
         "The Joust Champion won again, this time from the bottom up. He finally retired, "
         "and now trains young Pyrehearts to topple champions.",
         allPassives, Active::Dashing},
        {"oldglory", "Old Glory",
         "The ghost of the very first champion. Two lives, every trick in the book, and no "
         "mercy. Only the bravest ride.",
         "Congratulations! You beat the hardest challenge in Tiltfeather with only two "
         "lives. Thank you so much for playing!\n- Vexbramble",
         allPassives, Active::Dashing},
    };
}

// The lookup data in one object, filled by the constructor and constant afterwards. `characters`
// owns nothing: its pointers lead into `roster` of the same object. A copy of Tables would
// therefore still point into the original's vector, which is why RosterTables hands out a
// reference.
struct Tables {
    std::vector<Character> roster;
    std::vector<std::string> rosterKeys;
    // Keeps the order of kSkinRows. `parts` holds the same keys, but an unordered_map has no
    // defined order to walk them in.
    std::vector<std::string> allKeys;
    std::unordered_map<std::string, const Character*> characters;
    std::unordered_map<std::string, PartImages> parts;

    Tables() {
        // The returned vector lives until this loop ends, and nothing kept afterwards refers to
        // it: texts and passives are copied into the Character, and the keys into strings. Both
        // lists grow in the same pass, so `roster[i]` and `rosterKeys[i]` describe the same
        // character.
        for (auto& r : RosterRows()) {
            roster.push_back(
                Character{r.key, r.playername, r.description, r.win, r.passives, r.active});
            rosterKeys.push_back(r.key);
        }
        // `roster` is complete and never grows again, so pointers into it hold.
        for (const Character& c : roster) characters.emplace(c.key, &c);
        // Each row feeds both containers. Keys have to be unique, because emplace ignores a key
        // that is already present: a repeated one would keep its first look in `parts` and yet
        // stand twice in `allKeys`. A new enemy look belongs after the sixteen playable rows, or
        // the playable keys would no longer come first in roster order.
        for (const SkinRow& row : kSkinRows) {
            allKeys.push_back(row.key);
            // Names become images here, while the tables are being built, so SkinParts later only
            // copies a finished set. Whatever FromNames depends on must be ready before the first
            // roster lookup.
            parts.emplace(row.key, PartImages::FromNames(row.parts));
        }
    }
};

// Built on first use; every image name is resolved exactly once.
const Tables& RosterTables() {
    // A local static is constructed when control first reaches it, and the language makes other
    // threads wait until that is done. Since everything sits in one object, even a plain
    // RosterKeyAt call can set off the resolving of all the images. Nothing the constructor calls
    // may use the lookup functions below: entering this initialisation again while it is still
    // running is undefined behaviour.
    static const Tables tables;
    return tables;
}

}  // namespace

// The reference leads into the static tables, so a caller may keep it while the program runs.
const std::vector<std::string>& RosterKeys() { return RosterTables().rosterKeys; }

// Returns a copy, so the caller may change the string without touching the tables.
std::string RosterKeyAt(int index) {
    const auto& keys = RosterKeys();
    // The size is cast to int to keep the comparison signed, and the negative case is tested on
    // its own before the index is turned into a size_t. Index 15 passes and gives "oldglory"; -1
    // and 16 both fall back to "player1".
    if (index < 0 || index >= int(keys.size())) return "player1";
    return keys[size_t(index)];
}

// A position in this list is a roster index for the first sixteen entries only. From position 16,
// "buzzardbasic", the keys are looks without a Character, and FindCharacter returns nullptr for
// them.
const std::vector<std::string>& AllSkinKeys() { return RosterTables().allKeys; }

// Searches the roster rows only, with an exact match that includes case. "champ" finds the Joust
// Champion, while "champion", which has the same images, is just a look and gives nullptr, so the
// result has to be tested before use. The pointer leads into the static roster: the caller does
// not own it, and it stays valid while the program runs.
const Character* FindCharacter(const std::string& key) {
    const auto& m = RosterTables().characters;
    auto it = m.find(key);
    return it == m.end() ? nullptr : it->second;
}

// Covers playable and enemy looks alike, since `parts` is filled from every row of kSkinRows.
bool SkinParts(const std::string& key, PartImages& out) {
    const auto& m = RosterTables().parts;
    auto it = m.find(key);
    // Returning before `out` is written is what SetSkin relies on: it ignores the result, so a
    // knight or portrait given an unknown key keeps its present look.
    if (it == m.end()) return false;
    // Replaces the whole set, so no part of an earlier look stays behind; slots marked D in the
    // row bring their default image with them.
    out = it->second;
    return true;
}
