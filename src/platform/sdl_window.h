#pragma once
#include <SDL.h>

#include <string>

#include "core/platform_if.h"
#include "core/settings.h"

// The game's window on SDL.
class SdlWindow final : public Window {
public:
    explicit SdlWindow(SDL_Window* w) : w_(w) {}
    bool Fullscreen() const override;
    void SetFullscreen(bool on) override;
    void DisplaySize(int& w, int& h) const override;
    void UsableSize(int& w, int& h) const override;
    void SetSize(int w, int h) override;
    void Size(int& w, int& h) const override;
    void Center() override;
    bool HasFocus() const override;
    void OpenUrl(const std::string& url) override;
    void SetVsync(bool on) override;
    // The renderer that presents into the window (vsync is its setting).
    void SetRenderer(SDL_Renderer* r) { r_ = r; }
    std::string KeyLabel(int virtualKey) const override;
    // Moves and sizes the window (unless it is full screen) to `place`
    // fitted to the desktop there is now, or, for a place not known yet, to
    // a first window as large as the desktop's free area lets the design be.
    void OpenAt(const WindowPlace& place);
    // The window manager's frame is known only a moment after the window
    // shows: once it is, the window is placed again as it was opened, the
    // frame inside the desktop too. Call after each round of events.
    void PlaceOnceFramed();
    // Where the window is now; false while it is full screen, maximised or
    // minimised (the place to remember is the one it comes back to).
    bool Place(WindowPlace& out) const;

private:
    void MoveTo(const WindowPlace& place);

    SDL_Window* w_;
    SDL_Renderer* r_ = nullptr;
    int vsync_ = -1;  // as last set: 0 off, 1 on, -1 not yet
    WindowPlace opened_;  // the place asked for when it opened
    bool framed_ = false;  // the frame has been seen
};

// Asks SDL for a window whose GL drawing has no depth or stencil buffer:
// the game draws in 2D and needs neither (SDL asks for a depth buffer by
// default), and without one Mesa's software GL fills opaque copies about a
// sixth faster. Call before the window and its renderer are made.
void AskForFlatGlWindow();

// The window's icon rasterised from an SVG file (any thread); null with a message.
SDL_Surface* RasteriseIcon(const std::string& path, std::string& error);
