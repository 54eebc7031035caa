#pragma once
#include <SDL.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/clear_cells.h"
#include "platform/linear_stretch.h"

// The software renderer's scaled copy of an image that reaches past the
// output stretches the whole image into a temporary of the destination's
// size and then blits what shows, however little that is: the sky and the
// cloud tiles, scaled past the picture, were most of a screenshot's drawing
// time that way. This stretches only the part that shows, with SDL's own
// arithmetic (LinearStretch: the same bytes as SDL's temporary holds
// there), into a texture of its own, and blits that unscaled: the blit SDL
// ends with, with the image's blending and modulation. Where a blended
// image is wholly clear (a cloud layer's sky) nothing is stretched or
// blitted: there SDL's blit leaves the picture as it was. A part, with a
// margin, is kept and blitted again while the same image comes at the same
// size and what shows lies inside it (a camera at rest, a drifting cloud).
//
// Only images whose pixels can be read (streaming textures: the renderer
// makes its large frames so for the software renderer, see Readable) and
// only where SDL's scaled copy is exactly "stretch whole, then blit": the
// rectangle reaches past the output (SDL takes its temporary then), as the
// sky and the clouds do. Anything else is left to SDL. The images are the
// renderer's frames, made once and never changed while it lives: a part is
// known by its image's texture.
class KeptStretch {
public:
    explicit KeptStretch(SDL_Renderer* r);
    ~KeptStretch();
    KeptStretch(const KeptStretch&) = delete;
    KeptStretch& operator=(const KeptStretch&) = delete;

    // Copies `tex` (its blend mode and colour and alpha modulation as set)
    // into `dst` of the default target as SDL_RenderCopyF would, when this
    // gives the very same pixels; false when SDL must draw it.
    // `outW` x `outH`: the output surface.
    bool Copy(SDL_Texture* tex, const SDL_FRect& dst, int outW, int outH, uint64_t frame);
    // `made`, SDL's texture of `pixels`, as a streaming texture of the same
    // pixels, format, blending and scaling, which Copy can read (`made` is
    // freed; returned as it is if that cannot be made).
    static SDL_Texture* Readable(SDL_Renderer* r, SDL_Texture* made, SDL_Surface* pixels);
    // Frees the parts not drawn for a while (the fight ended).
    void Expire(uint64_t frame);

    // Images smaller than this on screen are stretched by SDL every time:
    // the saving is small.
    static constexpr int64_t kMinPixels = 256 * 256;
    // Parts kept per image: a cloud layer's image is drawn as up to three tiles a frame.
    static constexpr size_t kPartsPerImage = 3;
    // Frames a part is kept without being drawn.
    static constexpr uint64_t kKeptFrames = 30;
    // A sparse part is cut into bands of this many rows, and each band into
    // blocks of this many columns: fewer, larger blits against more clear
    // pixels stretched and blitted for nothing.
    static constexpr int kBandRows = 16;
    static constexpr int kBlockColumns = 64;
    // Pixels stretched beyond what shows on each side, so that an image that
    // drifts (the clouds, about half a pixel a frame) is blitted from its kept
    // part for a while before it is stretched anew.
    static constexpr int kMargin = 16;

private:
    // The part `at` of the image's stretch to `wholeW` x `wholeH` (in that
    // stretch's pixels), held in the top-left corner of `tex` (made as large
    // as the output and the margins, so that a part of any size fits
    // without making a texture anew). Any rectangle inside it can be
    // blitted: a pixel of the stretch depends on its place alone.
    struct Part {
        SDL_Texture* tex = nullptr;
        int texW = 0, texH = 0;
        int wholeW = 0, wholeH = 0;
        SDL_Rect at{};
        bool sparse = false;  // only the runs that hold anything (see Runs)
        uint64_t used = 0;
        bool Holds(int w, int h, const SDL_Rect& r, bool s) const {
            return wholeW == w && wholeH == h && sparse == s && r.x >= at.x && r.y >= at.y &&
                   r.x + r.w <= at.x + at.w && r.y + r.h <= at.y + at.h;
        }
    };
    struct Image {
        std::vector<Part> parts;
        ClearCells clear;  // read when first drawn sparse
    };
    // The byte of a pixel's four that holds its alpha; -1 for none.
    static int AlphaByte(Uint32 format);
    // Calls `f` with each rectangle of `area` (in the whole stretch's pixels,
    // inside the part) that is stretched or blitted: all of it, or when
    // sparse the runs of blocks stretched from anything but clear pixels.
    template <class F>
    static void Runs(int srcW, int srcH, const Image& image, const Part& p, const SDL_Rect& area, F&& f);
    // Whether our stretch gives the bytes of this SDL's.
    bool SameAsSdl();
    // Stretches the part of `src` into `p.tex`; false if a texture cannot be locked.
    bool Fill(SDL_Texture* src, int srcW, int srcH, int alphaByte, Image& image, Part& p);

    SDL_Renderer* r_;
    // The renderer's streaming textures lock onto the pixels they hold, and
    // our stretch is SDL's: else every copy is left to SDL.
    bool readable_ = false;
    LinearStretch stretch_;
    std::unordered_map<SDL_Texture*, Image> kept_;
};
