/*
 * Maps a roster index to a fixed hint by its place in a literal table.
 */
#include "roster/unlock_texts.h"

std::string GetUnlockInstructions(int index) {
    // Entries stand in the order of RosterIndex, so moving a character means moving its text.
    // Index 14, kJoustChampion, gives the hint about winning with Clancy.
    static const char* kText[] = {
        "error",
        "error",
        "Beat The Road Knights to unlock this character",
        "Beat The Porkfolk to unlock this character",
        "Beat The Bold Kobolds to unlock this character",
        "Beat The Chef Knight's Lassie before anyone else to unlock this character",
        "Beat The Evil Dead to unlock this character",
        "Beat The Impish Rogues to unlock this character",
        "Beat The Dark Army's Dark Lord before anyone else with the Viking to unlock this character",
        "Beat the tournament to unlock this character",
        "Beat The Porkfolk's Hunter before Bandages with Sire Hogster to unlock this character",
        "Beat The Buzzard's Sire Frederick before Percival with Princess Pink to unlock this character",
        "Beat The Sparduckus without losing lives to unlock this character",
        "Beat the Impish Rogues with Brumhilde to unlock this character",
        "Beat The Tournament with Clancy to unlock this character",
        "Beat The Tournament as the Champion to unlock this challenge",
    };
    // The 16 is the number of entries above and must change with them, or `kText` would be read
    // past its end.
    if (index < 0 || index >= 16) return "error";
    return kText[index];
}
