#include "platform/sdl_owners.h"

#include <SDL_ttf.h>

#include <cstdlib>

SdlLibrary::~SdlLibrary() {
    if (open_) SDL_Quit();
}

bool SdlLibrary::Open(std::string& error) {
    // The game catches SIGINT and SIGTERM itself (quit_signals), for the
    // whole run and not only while SDL is up.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The game reads keys, never text: the input method's table of compose
    // keys, which X11 builds from the locale's whole Compose file as SDL
    // starts (some 15 ms), is left empty. Only while SDL starts: a program
    // the game opens (a browser) gets the user's own.
    const bool composeSet = std::getenv("XCOMPOSEFILE") != nullptr;
    if (!composeSet) setenv("XCOMPOSEFILE", "/dev/null", 1);
    const bool started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    if (!composeSet) unsetenv("XCOMPOSEFILE");
    if (!started) {
        error = SDL_GetError();
        return false;
    }
    open_ = true;
    return true;
}

TtfLibrary::~TtfLibrary() {
    if (open_) TTF_Quit();
}

bool TtfLibrary::Open(std::string& error) {
    if (TTF_Init() != 0) {
        error = TTF_GetError();
        return false;
    }
    open_ = true;
    return true;
}
