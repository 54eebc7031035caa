#pragma once

struct oGame;
struct MenuKeys;

// Joining and leaving on the select screen. A device not yet playing joins as
// the next free player with its join input: a pad by A or Start (a pad that
// pressed anything else first, or in the menus before, is player 1's), a
// keyboard slot 2..4 by its flap key. A partner leaves by its pad's B, or on
// the keyboard by its left and right keys together. The knights come and go
// with them, each on a character of its own (the one it last had when free).
void SelectJoins(oGame& g);
// The keys and pads that move the select screen's focus: player 1's. While
// another player has the arrows, player 1 moves it by its own up and down
// keys (and Tab).
void FirstPlayersMenuKeys(const oGame& g, MenuKeys& keys);
// Whether every human knight's character is unlocked (bot partners may fly
// a locked one when no unlocked one is free).
bool EveryCharacterFree(oGame& g);
// The bot partners' control: one more partner, 0 again after the last free seat.
void NextBotPartners(oGame& g);
// Player 1 and the partners agree on characters at the joust's start: the
// partners' choices are remembered in the settings.
void RememberPartnerCharacters(oGame& g);
