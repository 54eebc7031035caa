#pragma once
#include "match/screen.h"

// The screens of the arena room, as its match controller shows them.
MatchScreens ArenaScreens();
