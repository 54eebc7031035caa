/*
 * Carries out the choices that end or resume a match, each setting its flags or saving before it
 * restarts or changes the room.
 */
#include "match/ways_out.h"

#include "core/runtime.h"
#include "match/game.h"
#include "player/knights.h"
#include "player/player.h"
#include "roster/save.h"

void ChooseCharactersAgain(oGame& g) {
    Runtime& r = *g.rt;
    r.g.choosecharacter = 1;
    r.audio->StopAll();
    r.world.RestartRoom();
}

void SameCharacters(oGame& g) {
    Runtime& r = *g.rt;
    // 0 here against 1 in ChooseCharactersAgain is what tells the two restarts apart.
    r.g.choosecharacter = 0;
    KeepCharacters(r);
    r.audio->StopAll();
    r.world.RestartRoom();
}

void ResumeMatch(oGame& g) {
    Runtime& r = *g.rt;
    r.g.pause = 0;
    r.audio->Play("beep", 10, false, 1);
    r.audio->Play("snMenuClick", 10, false, 0.4);
}

void OpenStorePage(oGame& g) {
    if (!g.rt->urls.store.empty()) g.rt->window->OpenUrl(g.rt->urls.store);
}

void BackToTitle(oGame& g) {
    Runtime& r = *g.rt;
    r.audio->StopAll();
    SaveGame(r);
    r.world.GotoRoom("start");
}
