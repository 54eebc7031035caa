#include "platform/kept_stretch.h"

#include <algorithm>

KeptStretch::KeptStretch(SDL_Renderer* r) : r_(r) {
    // SDL promises a locked texture's pixels for writing only; the software
    // renderer hands out the texture's own. Checked once, on a texture of
    // four pixels, with the stretch's arithmetic: else SDL draws every copy
    // itself.
    SDL_Texture* t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 2, 2);
    const Uint32 pixels[4] = {0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210};
    void* held = nullptr;
    int pitch = 0;
    if (t && SDL_UpdateTexture(t, nullptr, pixels, 8) == 0 && SDL_LockTexture(t, nullptr, &held, &pitch) == 0) {
        const auto* p = static_cast<const Uint8*>(held);
        readable_ = SDL_memcmp(p, pixels, 8) == 0 && SDL_memcmp(p + pitch, pixels + 2, 8) == 0;
        SDL_UnlockTexture(t);
    }
    if (t) SDL_DestroyTexture(t);
    readable_ = readable_ && SameAsSdl();
}

bool KeptStretch::SameAsSdl() {
    // SDL's bilinear stretch has a plain C way besides its SSE2 and NEON
    // ways, and the C way rounds otherwise; ours is the SIMD ways' sums. A
    // small busy image stretched both ways tells which this SDL takes.
    constexpr int kSw = 37, kSh = 23, kDw = 101, kDh = 61;
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, kSw, kSh, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, kDw, kDh, 32, SDL_PIXELFORMAT_ARGB8888);
    std::vector<Uint8> ours(size_t(kDw) * kDh * 4);
    bool same = false;
    if (src && dst) {
        for (int y = 0; y < kSh; ++y)
            for (int x = 0; x < kSw * 4; ++x)
                static_cast<Uint8*>(src->pixels)[y * src->pitch + x] = Uint8((x * 89 + y * 131 + x * y * 7) % 251);
        if (SDL_SoftStretchLinear(src, nullptr, dst, nullptr) == 0) {
            stretch_.Part(static_cast<const Uint8*>(src->pixels), src->pitch, kSw, kSh, kDw, kDh, 0, 0, kDw, kDh,
                          ours.data(), kDw * 4);
            same = true;
            for (int y = 0; y < kDh && same; ++y)
                same = SDL_memcmp(ours.data() + y * kDw * 4, static_cast<Uint8*>(dst->pixels) + y * dst->pitch, kDw * 4) == 0;
        }
    }
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
    return same;
}

KeptStretch::~KeptStretch() {
    for (auto& [src, image] : kept_)
        for (Part& p : image.parts)
            if (p.tex) SDL_DestroyTexture(p.tex);
}

bool KeptStretch::Copy(SDL_Texture* tex, const SDL_FRect& dst, int outW, int outH, uint64_t frame) {
    float sx = 1, sy = 1;
    SDL_RenderGetScale(r_, &sx, &sy);
    if (!readable_ || sx != 1 || sy != 1 || SDL_GetRenderTarget(r_) || SDL_RenderIsClipEnabled(r_)) return false;
    Uint32 format = 0;
    int access = 0, tw = 0, th = 0;
    if (SDL_QueryTexture(tex, &format, &access, &tw, &th) != 0) return false;
    // Pixels we can read, in a layout SDL's bilinear stretch takes (four
    // bytes a pixel, eight bits a channel), stretched bilinearly.
    SDL_ScaleMode scale = SDL_ScaleModeNearest;
    SDL_GetTextureScaleMode(tex, &scale);
    if (access != SDL_TEXTUREACCESS_STREAMING || scale == SDL_ScaleModeNearest || SDL_ISPIXELFORMAT_FOURCC(format) ||
        SDL_BYTESPERPIXEL(format) != 4 || format == SDL_PIXELFORMAT_ARGB2101010)
        return false;
    // SDL's copy puts the rectangle on whole pixels by truncating corner and
    // size apiece, then offsets it by the viewport.
    const SDL_Rect d{int(dst.x), int(dst.y), int(dst.w), int(dst.h)};
    if (d.w <= 0 || d.h <= 0 || (d.w == tw && d.h == th) || int64_t(d.w) * d.h < kMinPixels) return false;
    if (!LinearStretch::Handles(tw, th, d.w, d.h)) return false;
    SDL_Rect vp{};
    SDL_RenderGetViewport(r_, &vp);
    const SDL_FRect view{0, 0, float(vp.w), float(vp.h)};
    if (!SDL_HasIntersectionF(&dst, &view)) return false;  // SDL draws nothing
    // Only a rectangle reaching past the output is stretched whole into a
    // temporary; inside it SDL stretches straight into the picture, and
    // that does not always give the same pixels.
    const SDL_Rect whole{d.x + vp.x, d.y + vp.y, d.w, d.h};
    if (whole.x >= 0 && whole.y >= 0 && whole.x + d.w <= outW && whole.y + d.h <= outH) return false;

    // The temporary's blit is clipped to the viewport within the output.
    const SDL_Rect output{0, 0, outW, outH};
    SDL_Rect clip{}, shown{};
    SDL_IntersectRect(&vp, &output, &clip);
    if (!SDL_IntersectRect(&whole, &clip, &shown)) return true;  // the blit changes no pixel
    // What shows, in the whole stretch's pixels.
    const SDL_Rect need{shown.x - whole.x, shown.y - whole.y, shown.w, shown.h};

    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureBlendMode(tex, &mode);
    SDL_GetTextureColorMod(tex, &r, &g, &b);
    SDL_GetTextureAlphaMod(tex, &a);
    // Blending or adding, a pixel of alpha 0 leaves the picture as it was
    // (SDL's blits weigh the colour by the alpha): where the stretch reads
    // only clear pixels of the image there is nothing to stretch or blit.
    const int alphaByte = AlphaByte(format);
    const bool sparse = (mode == SDL_BLENDMODE_BLEND || mode == SDL_BLENDMODE_ADD) && alphaByte >= 0;

    Image& image = kept_[tex];
    std::vector<Part>& parts = image.parts;
    auto it = std::find_if(parts.begin(), parts.end(), [&](const Part& p) { return p.Holds(d.w, d.h, need, sparse); });
    if (it == parts.end()) {
        // A part not kept: into a free place, else in place of the least
        // recently drawn one, whose texture is made anew only if too small.
        if (parts.size() < kPartsPerImage) {
            parts.reserve(kPartsPerImage);
            parts.emplace_back();
            it = parts.end() - 1;
        } else {
            it = std::min_element(parts.begin(), parts.end(), [](const Part& x, const Part& y) { return x.used < y.used; });
        }
        // With a margin, so that what drifts by a few pixels (the clouds
        // do, a frame at a time) is still held.
        const SDL_Rect wider{need.x - kMargin, need.y - kMargin, need.w + 2 * kMargin, need.h + 2 * kMargin};
        const SDL_Rect inWhole{0, 0, d.w, d.h};
        SDL_Rect at{};
        SDL_IntersectRect(&wider, &inWhole, &at);
        if (!it->tex || it->texW < at.w || it->texH < at.h) {
            if (it->tex) SDL_DestroyTexture(it->tex);
            it->texW = std::max(outW + 2 * kMargin, at.w);
            it->texH = std::max(outH + 2 * kMargin, at.h);
            it->tex = SDL_CreateTexture(r_, format, SDL_TEXTUREACCESS_STREAMING, it->texW, it->texH);
        }
        it->wholeW = d.w;
        it->wholeH = d.h;
        it->at = at;
        it->sparse = sparse;
        if (!it->tex || !Fill(tex, tw, th, alphaByte, image, *it)) {
            if (it->tex) SDL_DestroyTexture(it->tex);
            parts.erase(it);
            return false;
        }
    }
    it->used = frame;
    SDL_SetTextureBlendMode(it->tex, mode);
    SDL_SetTextureColorMod(it->tex, r, g, b);
    SDL_SetTextureAlphaMod(it->tex, a);
    Runs(tw, th, image, *it, need, [&](const SDL_Rect& run) {
        const SDL_Rect from{run.x - it->at.x, run.y - it->at.y, run.w, run.h};
        const SDL_Rect to{whole.x + run.x - vp.x, whole.y + run.y - vp.y, run.w, run.h};
        SDL_RenderCopy(r_, it->tex, &from, &to);
    });
    return true;
}

int KeptStretch::AlphaByte(Uint32 format) {
    int bpp = 0;
    Uint32 rm = 0, gm = 0, bm = 0, am = 0;
    if (!SDL_PixelFormatEnumToMasks(format, &bpp, &rm, &gm, &bm, &am) || bpp != 32) return -1;
    for (int byte = 0; byte < 4; ++byte)
        if (am == 0xFFu << (8 * byte)) return SDL_BYTEORDER == SDL_LIL_ENDIAN ? byte : 3 - byte;
    return -1;
}

template <class F>
void KeptStretch::Runs(int srcW, int srcH, const Image& image, const Part& p, const SDL_Rect& area, F&& f) {
    if (!p.sparse) {
        f(area);
        return;
    }
    // Bands of rows across the area, each cut into blocks, on a grid of the
    // whole stretch's pixels: a block of a smaller area lies in the same
    // block of a larger one and reads no more, so what a part's blit takes
    // from its stretch was stretched. The blocks that read anything but
    // clear pixels, side by side, make a run.
    const int right = area.x + area.w, bottom = area.y + area.h;
    for (int y = area.y; y < bottom;) {
        const int y1 = std::min((y / kBandRows + 1) * kBandRows, bottom);
        int top = 0, low = 0;
        LinearStretch::Reads(srcH, p.wholeH, y, y1 - y, top, low);
        int start = -1;
        for (int x = area.x; x < right;) {
            const int x1 = std::min((x / kBlockColumns + 1) * kBlockColumns, right);
            int first = 0, last = 0;
            LinearStretch::Reads(srcW, p.wholeW, x, x1 - x, first, last);
            const bool held = !image.clear.Clear(first, top, last, low);
            if (held && start < 0) start = x;
            if (!held && start >= 0) {
                f(SDL_Rect{start, y, x - start, y1 - y});
                start = -1;
            }
            x = x1;
        }
        if (start >= 0) f(SDL_Rect{start, y, right - start, y1 - y});
        y = y1;
    }
}

bool KeptStretch::Fill(SDL_Texture* src, int srcW, int srcH, int alphaByte, Image& image, Part& p) {
    // The software renderer's streaming textures lock onto their own pixels:
    // the image's as uploaded, and the part's texture written in place.
    void* in = nullptr;
    void* out = nullptr;
    int inPitch = 0, outPitch = 0;
    if (SDL_LockTexture(src, nullptr, &in, &inPitch) != 0) return false;
    const SDL_Rect area{0, 0, p.at.w, p.at.h};
    if (SDL_LockTexture(p.tex, &area, &out, &outPitch) != 0) {
        SDL_UnlockTexture(src);
        return false;
    }
    const auto* pixels = static_cast<const uint8_t*>(in);
    if (p.sparse && !image.clear.Built()) image.clear.Build(pixels, inPitch, srcW, srcH, alphaByte);
    Runs(srcW, srcH, image, p, p.at, [&](const SDL_Rect& run) {
        stretch_.Part(pixels, inPitch, srcW, srcH, p.wholeW, p.wholeH, run.x, run.y, run.w, run.h,
                      static_cast<uint8_t*>(out) + int64_t(run.y - p.at.y) * outPitch + 4 * (run.x - p.at.x), outPitch);
    });
    SDL_UnlockTexture(p.tex);
    SDL_UnlockTexture(src);
    return true;
}

SDL_Texture* KeptStretch::Readable(SDL_Renderer* r, SDL_Texture* made, SDL_Surface* pixels) {
    // The same texture as SDL made of the surface (its format, blending and
    // scaling), but one whose pixels the kept stretches can read.
    Uint32 format = 0;
    int w = 0, h = 0;
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_ScaleMode scale = SDL_ScaleModeLinear;
    SDL_QueryTexture(made, &format, nullptr, &w, &h);
    SDL_GetTextureBlendMode(made, &mode);
    SDL_GetTextureScaleMode(made, &scale);
    SDL_Texture* t = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!t) return made;
    SDL_Surface* in = pixels->format->format == format ? pixels : SDL_ConvertSurfaceFormat(pixels, format, 0);
    const bool ok = in && SDL_UpdateTexture(t, nullptr, in->pixels, in->pitch) == 0;
    if (in && in != pixels) SDL_FreeSurface(in);
    if (!ok) {
        SDL_DestroyTexture(t);
        return made;
    }
    SDL_SetTextureBlendMode(t, mode);
    SDL_SetTextureScaleMode(t, scale);
    SDL_DestroyTexture(made);
    return t;
}

void KeptStretch::Expire(uint64_t frame) {
    // The images' entries stay (one per image drawn large), so that drawing
    // the same images again allocates nothing of ours.
    for (auto& [src, image] : kept_) {
        std::vector<Part>& parts = image.parts;
        parts.erase(std::remove_if(parts.begin(), parts.end(),
                                   [&](const Part& p) {
                                       if (p.used + kKeptFrames >= frame) return false;
                                       if (p.tex) SDL_DestroyTexture(p.tex);
                                       return true;
                                   }),
                    parts.end());
    }
}
