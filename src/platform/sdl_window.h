#pragma once
#include <SDL.h>

#include <string>

#include "core/platform_if.h"

// The game's window on SDL.
class SdlWindow final : public Window {
public:
    explicit SdlWindow(SDL_Window* w) : w_(w) {}
    bool Fullscreen() const override;
    void SetFullscreen(bool on) override;
    void DisplaySize(int& w, int& h) const override;
    void SetSize(int w, int h) override;
    void Size(int& w, int& h) const override;
    void Center() override;
    bool HasFocus() const override;
    void OpenUrl(const std::string& url) override;
    void SetVsync(bool on) override;
    // The renderer that presents into the window (vsync is its setting).
    void SetRenderer(SDL_Renderer* r) { r_ = r; }
    std::string KeyLabel(int virtualKey) const override;

private:
    SDL_Window* w_;
    SDL_Renderer* r_ = nullptr;
    int vsync_ = -1;  // as last set: 0 off, 1 on, -1 not yet
};

// Asks SDL for a window whose GL drawing has no depth or stencil buffer:
// the game draws in 2D and needs neither (SDL asks for a depth buffer by
// default), and without one Mesa's software GL fills opaque copies about a
// sixth faster. Call before the window and its renderer are made.
void AskForFlatGlWindow();

// The window's icon rasterised from an SVG file (any thread); null with a message.
SDL_Surface* RasteriseIcon(const std::string& path, std::string& error);
