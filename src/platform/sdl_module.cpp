#include "platform/sdl_module.h"

#include <SDL.h>

#include "platform/png_writer.h"
#include "platform/sdl_renderer.h"
#include "platform/windowed.h"

namespace {
// SDL's software renderer on a surface, which needs no display.
class Offscreen final : public ShotRenderer {
public:
    bool Open(int w, int h, std::string& error) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface_) sdl_ = SDL_CreateSoftwareRenderer(surface_);
        if (!sdl_) {
            error = std::string("cannot create the off-screen renderer: ") + SDL_GetError();
            return false;
        }
        renderer_ = std::make_unique<SdlRenderer>(sdl_, 1.0);
        renderer_->SetPngWriter(&writer_);
        return renderer_->OpenFonts(error);
    }
    ~Offscreen() override {
        renderer_.reset();
        if (sdl_) SDL_DestroyRenderer(sdl_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    Renderer& Gfx() override { return *renderer_; }
    const std::string& LoadError() const override { return renderer_->LoadError(); }
    std::vector<std::string> Finish() override { return writer_.Finish(); }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    // The pictures are written while the run goes on; all of them before it ends.
    PngWriter writer_;
};

std::unique_ptr<ShotRenderer> OpenShots(int w, int h, std::string& error) {
    auto off = std::make_unique<Offscreen>();
    if (!off->Open(w, h, error)) return nullptr;
    return off;
}
}  // namespace

// The module's one entry point, found by name when it is loaded.
extern "C" const SdlModule tf_sdl_module = {&RunWindowed, &OpenShots};
