#pragma once
#include <SDL.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

// The software renderer's scaled copy of an image stretches the whole image
// into a temporary of the destination's size and then blits that, every
// time, however little of it shows. With the camera at rest the sky and the
// clouds are drawn at the same size frame after frame: this keeps each one's
// stretch, made by SDL's own scaled copy into a texture of that size, and
// blits it unscaled, which is the blit SDL ends with. Only where SDL's scaled
// copy is exactly "stretch whole, then blit": the rectangle reaches past the
// output (SDL takes its temporary then), as the sky and the clouds do.
class KeptStretch {
public:
    explicit KeptStretch(SDL_Renderer* r) : r_(r) {}
    ~KeptStretch();
    KeptStretch(const KeptStretch&) = delete;
    KeptStretch& operator=(const KeptStretch&) = delete;

    // Copies `tex` (its blend mode and colour and alpha modulation as set)
    // into `dst` of the default target as SDL_RenderCopyF would, when a kept
    // stretch gives the very same pixels; false when SDL must draw it.
    // `outW` x `outH`: the output surface.
    bool Copy(SDL_Texture* tex, const SDL_FRect& dst, int outW, int outH, uint64_t frame);
    // Frees the stretches not drawn for a while (the camera moved, the fight ended).
    void Expire(uint64_t frame);

    // Images smaller than this on screen are stretched by SDL every time:
    // the saving is small and a kept stretch costs memory.
    static constexpr int64_t kMinPixels = 256 * 256;
    // Sizes remembered per image: a cloud layer's tiles may differ by a pixel.
    static constexpr size_t kSizesPerImage = 2;
    // Frames a stretch is kept without being drawn.
    static constexpr uint64_t kKeptFrames = 30;

private:
    // A size met; its stretch is made when the same size comes again, so a
    // camera that zooms costs no more than SDL's own stretching.
    struct Stretch {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        uint64_t used = 0;
    };
    SDL_Texture* Make(SDL_Texture* src, Uint32 format, int w, int h);

    SDL_Renderer* r_;
    std::unordered_map<SDL_Texture*, std::vector<Stretch>> kept_;
};
