#include "platform/sdl_owners.h"

#include <SDL_ttf.h>

SdlLibrary::~SdlLibrary() {
    if (open_) SDL_Quit();
}

bool SdlLibrary::Open(std::string& error) {
    // The game catches SIGINT and SIGTERM itself (quit_signals), for the
    // whole run and not only while SDL is up.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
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
