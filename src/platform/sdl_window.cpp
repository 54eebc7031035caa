/*
 * Runs the game's window through an SDL_Window that is handed in and not destroyed here. Placing
 * it follows one path: the displays' free areas and the frame's widths are read afresh,
 * PlaceToOpen turns them and a wanted place into a rectangle, and MoveTo applies it. OpenAt also
 * keeps the wanted place, so that PlaceOnceFramed can apply it once more when the frame's widths
 * are known. Apart from the class, RasteriseIcon turns an SVG into a surface, and
 * AskForFlatGlWindow sets GL attributes that SDL reads when a window is created.
 */
#include "platform/sdl_window.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/design_size.h"
#include "core/file_read.h"
#include "core/sprites.h"
#include "core/window_fit.h"
#include "platform/keys.h"
#include "platform/player_log.h"
#include "platform/sdl_owners.h"

namespace {
constexpr int kIconPx = 128;  // desktops scale it down for task bars

// Each display's area without the desktop's panels and docks.
std::vector<DeskRect> UsableAreas() {
    std::vector<DeskRect> areas;
    const int n = SDL_GetNumVideoDisplays();
    for (int i = 0; i < n; ++i) {
        SDL_Rect r;
        // One entry goes in per display even when SDL cannot measure it, so an index here is SDL's
        // display index; the full bounds are asked for only when the usable ones fail.
        if (SDL_GetDisplayUsableBounds(i, &r) != 0 && SDL_GetDisplayBounds(i, &r) != 0) r = {0, 0, kDesignWidth, kDesignHeight};
        areas.push_back({r.x, r.y, r.w, r.h});
    }
    return areas;
}

// The window manager's frame; none known (before the window is shown, or
// with no window manager) is none.
FrameBorders BordersOf(SDL_Window* w) {
    FrameBorders b;
    if (SDL_GetWindowBordersSize(w, &b.top, &b.left, &b.bottom, &b.right) != 0) b = {};
    return b;
}

DeskRect RoomOf(SDL_Window* w) {
    std::vector<DeskRect> areas = UsableAreas();
    if (areas.empty()) return {0, 0, kDesignWidth, kDesignHeight};
    const int d = SDL_GetWindowDisplayIndex(w);
    // SDL gives a negative index when it cannot tell the display, and a display may have gone
    // since the list was read; both fall back to the first area.
    return RoomInside(areas[size_t(d >= 0 && d < int(areas.size()) ? d : 0)], BordersOf(w));
}
}  // namespace

bool SdlWindow::Fullscreen() const {
    // This mask includes the plain SDL_WINDOW_FULLSCREEN bit, so either kind of full screen
    // counts.
    return (SDL_GetWindowFlags(w_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlWindow::SetFullscreen(bool on) {
    if (on == Fullscreen()) return;
    SDL_SetWindowFullscreen(w_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Back in a window, it comes back inside the desktop (its frame may not
    // have been known when it was last placed).
    if (!on) {
        WindowPlace here;
        if (Place(here)) MoveTo(here);
    }
}

void SdlWindow::UsableSize(int& w, int& h) const {
    DeskRect room = RoomOf(w_);
    w = room.w;
    h = room.h;
}

void SdlWindow::OpenAt(const WindowPlace& place) {
    opened_ = place;
    MoveTo(place);
}

void SdlWindow::MoveTo(const WindowPlace& place) {
    if (Fullscreen()) return;
    const DeskRect r = PlaceToOpen(place, UsableAreas(), BordersOf(w_));
    SDL_SetWindowSize(w_, r.w, r.h);
    SDL_SetWindowPosition(w_, r.x, r.y);
}

void SdlWindow::PlaceOnceFramed() {
    if (framed_) return;
    const FrameBorders b = BordersOf(w_);
    // All zero means no frame is known yet: framed_ stays false and the next call looks again.
    if (b.top == 0 && b.left == 0 && b.bottom == 0 && b.right == 0) return;
    framed_ = true;
    MoveTo(opened_);
}

bool SdlWindow::Place(WindowPlace& out) const {
    const Uint32 flags = SDL_GetWindowFlags(w_);
    if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) return false;
    WindowPlace p;
    SDL_GetWindowPosition(w_, &p.x, &p.y);
    SDL_GetWindowSize(w_, &p.w, &p.h);
    p.display = std::max(0, SDL_GetWindowDisplayIndex(w_));
    p.known = p.w > 0 && p.h > 0;
    if (!p.known) return false;
    out = p;
    return true;
}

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
// In the display's free area, beside the desktop's panels.
void SdlWindow::Center() {
    const DeskRect room = RoomOf(w_);
    int w = 0, h = 0;
    SDL_GetWindowSize(w_, &w, &h);
    // With a free area 1920 wide from x = 0 and a window of 1280, x is 320; a window larger than
    // the area starts at the area's top left corner.
    SDL_SetWindowPosition(w_, room.x + std::max(0, room.w - w) / 2, room.y + std::max(0, room.h - h) / 2);
}
bool SdlWindow::HasFocus() const { return (SDL_GetWindowFlags(w_) & SDL_WINDOW_INPUT_FOCUS) != 0; }

void SdlWindow::OpenUrl(const std::string& url) {
    // Only web addresses are handed to the system's browser.
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return;
    if (SDL_OpenURL(url.c_str()) != 0) TellPlayer("cannot open " + url + ": " + SDL_GetError());
}

void SdlWindow::SetVsync(bool on) {
    if (!r_ || vsync_ == int(on)) return;
    // Noted before the attempt, so a renderer that refuses is reported once and not at every call
    // with the same value.
    vsync_ = int(on);
    // A renderer that cannot change it (the software one) keeps presenting at once.
    if (SDL_RenderSetVSync(r_, on ? 1 : 0) != 0)
        TellPlayer(std::string("vsync cannot be turned ") + (on ? "on" : "off") + ": " + SDL_GetError());
}

std::string SdlWindow::KeyLabel(int virtualKey) const { return KeyLabelOf(virtualKey); }

// The caller owns the surface returned and frees it with SDL_FreeSurface.
SDL_Surface* RasteriseIcon(const std::string& path, std::string& error) {
    FileRead svg = ReadRegularFile(path, kMaxImageBytes);
    if (!svg.Ok()) {
        error = "cannot read the window icon " + path + ": " + (svg.Missing() ? "no such file" : svg.error);
        return nullptr;
    }
    // The stream reads svg's bytes in place, so svg has to outlive it; the SVG loader leaves the
    // stream open, hence the close below.
    SDL_RWops* rw = SDL_RWFromConstMem(svg.text.data(), int(svg.text.size()));
    SDL_Surface* icon = rw ? IMG_LoadSizedSVG_RW(rw, kIconPx, kIconPx) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!icon) error = "cannot read the window icon " + path + ": " + SDL_GetError();
    return icon;
}

void AskForFlatGlWindow() {
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}
