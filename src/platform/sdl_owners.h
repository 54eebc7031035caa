#pragma once
#include <SDL.h>

#include <memory>
#include <string>

// Owners of the SDL libraries and objects of a windowed run. Declared in the
// order they are created, they are released in the reverse order, so fonts
// and textures never outlive the libraries that made them.

// SDL's video and event subsystems; SDL_Quit on destruction.
class SdlLibrary {
public:
    SdlLibrary() = default;
    SdlLibrary(const SdlLibrary&) = delete;
    SdlLibrary& operator=(const SdlLibrary&) = delete;
    ~SdlLibrary();
    bool Open(std::string& error);

private:
    bool open_ = false;
};

// The font library; TTF_Quit on destruction.
class TtfLibrary {
public:
    TtfLibrary() = default;
    TtfLibrary(const TtfLibrary&) = delete;
    TtfLibrary& operator=(const TtfLibrary&) = delete;
    ~TtfLibrary();
    bool Open(std::string& error);

private:
    bool open_ = false;
};

struct SdlWindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct SdlRendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct SdlSurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using WindowPtr = std::unique_ptr<SDL_Window, SdlWindowDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlRendererDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SdlSurfaceDeleter>;
