#include "core/globals.h"

#include "core/vk.h"

void StartGame(Globals& g) {
    g.debug = 0;
    g.lastskin1 = 0;
    for (int i = 0; i < Globals::kRosterSize; ++i) g.skinunlocked[i] = i < 2 ? 1 : 0;
    g.music = 1;
    for (auto& b : g.charbeat) b = 0;
    g.charactersbeaten = 0;
    g.choosecharacter = 1;
    g.handicap = 0;
    g.easymode = 0;
    g.singleplayerheal = 0;
    g.slots[0] = {vk::Letter('A'), vk::Letter('D'), vk::Letter('W'), vk::Letter('S')};
    g.slots[1] = {vk::Left, vk::Right, vk::Up, vk::Down};
    g.slots[2] = {vk::Letter('H'), vk::Letter('K'), vk::Letter('U'), vk::Letter('J')};
    // Slot 4 on the keypad's 4, 6, 8 and 5: with slot 3's keys two knights
    // would fly by one set of keys.
    g.slots[3] = {vk::Keypad(4), vk::Keypad(6), vk::Keypad(8), vk::Keypad(5)};
}
