#include "platform/sdl_window.h"

#include <SDL_image.h>

#include <cstdio>

#include "core/design_size.h"
#include "platform/keys.h"
#include "platform/player_log.h"
#include "platform/sdl_owners.h"

namespace {
constexpr int kIconPx = 128;  // desktops scale it down for task bars
}  // namespace

bool SdlWindow::Fullscreen() const {
    return (SDL_GetWindowFlags(w_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlWindow::SetFullscreen(bool on) { SDL_SetWindowFullscreen(w_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0); }

void SdlWindow::DisplaySize(int& w, int& h) const {
    SDL_DisplayMode m;
    int d = SDL_GetWindowDisplayIndex(w_);
    if (SDL_GetDesktopDisplayMode(d < 0 ? 0 : d, &m) == 0) {
        w = m.w;
        h = m.h;
    } else {
        w = kDesignWidth;
        h = kDesignHeight;
    }
}

void SdlWindow::SetSize(int w, int h) { SDL_SetWindowSize(w_, w, h); }
void SdlWindow::Size(int& w, int& h) const { SDL_GetWindowSize(w_, &w, &h); }
void SdlWindow::Center() { SDL_SetWindowPosition(w_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED); }
bool SdlWindow::HasFocus() const { return (SDL_GetWindowFlags(w_) & SDL_WINDOW_INPUT_FOCUS) != 0; }

void SdlWindow::OpenUrl(const std::string& url) {
    // Only web addresses are handed to the system's browser.
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return;
    if (SDL_OpenURL(url.c_str()) != 0) TellPlayer("cannot open " + url + ": " + SDL_GetError());
}

void SdlWindow::SetVsync(bool on) {
    if (!r_ || vsync_ == int(on)) return;
    vsync_ = int(on);
    // A renderer that cannot change it (the software one) keeps presenting at once.
    if (SDL_RenderSetVSync(r_, on ? 1 : 0) != 0)
        TellPlayer(std::string("vsync cannot be turned ") + (on ? "on" : "off") + ": " + SDL_GetError());
}

std::string SdlWindow::KeyLabel(int virtualKey) const { return KeyLabelOf(virtualKey); }

SDL_Surface* RasteriseIcon(const std::string& path, std::string& error) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    SDL_Surface* icon = rw ? IMG_LoadSizedSVG_RW(rw, kIconPx, kIconPx) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!icon) error = "cannot read the window icon " + path + ": " + SDL_GetError();
    return icon;
}

void AskForFlatGlWindow() {
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}
