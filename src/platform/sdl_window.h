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
    std::string KeyLabel(int virtualKey) const override;

private:
    SDL_Window* w_;
};

// Gives the window the icon rasterised from an SVG file; false with a message.
bool SetWindowIconFromSvg(SDL_Window* w, const std::string& path, std::string& error);
