/*
 * Gathers the arena's select, display and overlay screens as pointers to their single static
 * objects.
 */
#include "match/screens/screens.h"

#include "match/screens/match_display.h"
#include "match/screens/overlays.h"
#include "match/screens/select_screen.h"

MatchScreens ArenaScreens() {
    MatchScreens s;
    s.select = &SelectScreen();
    s.display = &MatchDisplayScreen();
    s.overlays = &OverlaysScreen();
    return s;
}
