#pragma once

#include "match/menu_focus.h"

struct oGame;

// The partners' side of the select screen: a panel for each partner (its
// marker, character, device and whether it is ready), how to join while a
// seat is free, and the bot partners' control under the joust button.
FocusRect BotPartnersBox(double Ws, double Hs);
void DrawSelectPartners(oGame& g);
