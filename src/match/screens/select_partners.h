#pragma once

#include "match/menu_focus.h"

struct oGame;

// The partners' side of the select screen: a panel for each partner (its
// marker, character, device and whether it is ready), how to join while a
// seat is free, and the bot partners' control under the joust button.
FocusRect BotPartnersBox(double Ws, double Hs);
// Under it, while partners play, the option "Knights joust each other".
FocusRect JoustEachOtherBox(double Ws, double Hs);
// Its words: the option's name over ON or OFF.
constexpr const char* kJoustEachOtherName = "KNIGHTS JOUST EACH OTHER";
inline const char* JoustEachOtherLabel(bool on) { return on ? "ON" : "OFF"; }
void DrawSelectPartners(oGame& g);
