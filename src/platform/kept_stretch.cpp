#include "platform/kept_stretch.h"

#include <algorithm>

KeptStretch::~KeptStretch() {
    for (auto& [src, sizes] : kept_)
        for (Stretch& s : sizes)
            if (s.tex) SDL_DestroyTexture(s.tex);
}

bool KeptStretch::Copy(SDL_Texture* tex, const SDL_FRect& dst, int outW, int outH, uint64_t frame) {
    float sx = 1, sy = 1;
    SDL_RenderGetScale(r_, &sx, &sy);
    if (sx != 1 || sy != 1 || SDL_GetRenderTarget(r_) || SDL_RenderIsClipEnabled(r_)) return false;
    Uint32 format = 0;
    int tw = 0, th = 0;
    if (SDL_QueryTexture(tex, &format, nullptr, &tw, &th) != 0) return false;
    // SDL's copy puts the rectangle on whole pixels by truncating corner and
    // size apiece, then offsets it by the viewport.
    const SDL_Rect d{int(dst.x), int(dst.y), int(dst.w), int(dst.h)};
    if (d.w <= 0 || d.h <= 0 || (d.w == tw && d.h == th) || int64_t(d.w) * d.h < kMinPixels) return false;
    SDL_Rect vp{};
    SDL_RenderGetViewport(r_, &vp);
    const SDL_FRect view{0, 0, float(vp.w), float(vp.h)};
    if (!SDL_HasIntersectionF(&dst, &view)) return false;  // SDL draws nothing
    // Only a rectangle reaching past the output is stretched whole into a
    // temporary; inside it SDL stretches straight into the picture, and
    // that does not always give the same pixels.
    const int x = d.x + vp.x, y = d.y + vp.y;
    if (x >= 0 && y >= 0 && x + d.w <= outW && y + d.h <= outH) return false;

    std::vector<Stretch>& sizes = kept_[tex];
    auto it = std::find_if(sizes.begin(), sizes.end(), [&](const Stretch& s) { return s.w == d.w && s.h == d.h; });
    if (it == sizes.end()) {
        if (sizes.size() >= kSizesPerImage) {
            auto old = std::min_element(sizes.begin(), sizes.end(),
                                        [](const Stretch& a, const Stretch& b) { return a.used < b.used; });
            if (old->tex) SDL_DestroyTexture(old->tex);
            sizes.erase(old);
        }
        sizes.push_back({nullptr, d.w, d.h, frame});
        return false;
    }
    it->used = frame;
    if (!it->tex) {
        it->tex = Make(tex, format, d.w, d.h);
        // The change of target may have reset the viewport to the whole output.
        SDL_RenderSetViewport(r_, &vp);
        if (!it->tex) return false;
    }
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureBlendMode(tex, &mode);
    SDL_GetTextureColorMod(tex, &r, &g, &b);
    SDL_GetTextureAlphaMod(tex, &a);
    SDL_SetTextureBlendMode(it->tex, mode);
    SDL_SetTextureColorMod(it->tex, r, g, b);
    SDL_SetTextureAlphaMod(it->tex, a);
    SDL_RenderCopy(r_, it->tex, nullptr, &d);
    return true;
}

SDL_Texture* KeptStretch::Make(SDL_Texture* src, Uint32 format, int w, int h) {
    SDL_Texture* t = SDL_CreateTexture(r_, format, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!t) return nullptr;
    // Stretched as SDL stretches into its temporary: unblended, unmodulated,
    // in the image's own pixel format, with the image's scale mode.
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureBlendMode(src, &mode);
    SDL_GetTextureColorMod(src, &r, &g, &b);
    SDL_GetTextureAlphaMod(src, &a);
    SDL_SetTextureBlendMode(src, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(src, 255, 255, 255);
    SDL_SetTextureAlphaMod(src, 255);
    bool ok = SDL_SetRenderTarget(r_, t) == 0 && SDL_RenderCopy(r_, src, nullptr, nullptr) == 0;
    ok = SDL_SetRenderTarget(r_, nullptr) == 0 && ok;
    SDL_SetTextureBlendMode(src, mode);
    SDL_SetTextureColorMod(src, r, g, b);
    SDL_SetTextureAlphaMod(src, a);
    if (!ok) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    return t;
}

void KeptStretch::Expire(uint64_t frame) {
    // The images' entries stay (one per image drawn large), so that drawing
    // the same images again allocates nothing of ours.
    for (auto& [src, sizes] : kept_)
        sizes.erase(std::remove_if(sizes.begin(), sizes.end(),
                                   [&](const Stretch& s) {
                                       if (s.used + kKeptFrames >= frame) return false;
                                       if (s.tex) SDL_DestroyTexture(s.tex);
                                       return true;
                                   }),
                    sizes.end());
}
