#pragma once
#include <string>

struct oPlayer;

// Applies a skin key to the player knight: a reset of its stats, a nod and a
// cluck, then for a known key its thirteen part images, and for a playable
// key the character's identity texts and its abilities. (Other knights and
// portraits take only the part images: SetSkin of roster/skins.h.)
void SetSkin(oPlayer& p, const std::string& key);
