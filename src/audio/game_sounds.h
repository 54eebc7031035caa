#pragma once
#include <string_view>
#include <vector>

// Every sound the game plays, by name (assets/sounds/NAME.snd). The start-up
// check refuses to run when one of them is missing or does not parse; a
// test holds the game's code to this list.
const std::vector<std::string_view>& GameSounds();
