#include "platform/sdl_renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/mathx.h"
#include "core/sprites.h"
#include "platform/drawn_scales.h"
#include "platform/png_writer.h"
#include "platform/raster_cache.h"
#include "platform/raster_pool.h"

namespace {
constexpr uint64_t kTextKeptFrames = 300;  // a line not drawn for this long lets its texture go
struct FontFace {
    const char* file;
};
// Small, Normal, Big, Huge: one family, heavier as the size grows; the small
// size takes the semi-bold cut, whose open letters stay apart at 15 px.
const FontFace kFaces[] = {
    {"opentype/league-spartan/LeagueSpartan-SemiBold.otf"},
    {"opentype/league-spartan/LeagueSpartan-Bold.otf"},
    {"opentype/league-spartan/LeagueSpartan-ExtraBold.otf"},
    {"opentype/league-spartan/LeagueSpartan-Black.otf"},
};
int FacePixels(Font f, double scale) { return int(std::lround(FontSize(f) * scale)); }
}  // namespace

SDL_Surface* RasterFrame(const SpriteInfo& s, int frame, double scale, std::string& error) {
    return RasterFrame(s, frame, scale, false, error).surface;
}

std::string FontPath(Font f) {
    const char* roots[] = {"/usr/share/fonts/", "/usr/local/share/fonts/"};
    for (const char* root : roots) {
        std::string p = std::string(root) + kFaces[int(f)].file;
        if (std::filesystem::exists(p)) return p;
    }
    return std::string("/usr/share/fonts/") + kFaces[int(f)].file;
}

SdlRenderer::SdlRenderer(SDL_Renderer* r, double rasterScale, bool drawLess)
    : r_(r), rasterScale_(rasterScale), drawLess_(drawLess),
      fonts_(size_t(4 * (kMaxFontPx - kMinFontPx + 1)), nullptr), textCache_(SDL_DestroyTexture) {
    // Room for the longest line measured or drawn, made once.
    scratch_.reserve(TextLineCache::kLineRoom);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_GetRendererOutputSize(r_, &outW_, &outH_);
    // The software renderer rounds each copy to whole pixels and scales on
    // its own pixel grid: a frame cut to its visible part would land a pixel
    // off here and there. Its pictures (screenshots) keep whole frames.
    SDL_RendererInfo info{};
    bool software = SDL_GetRendererInfo(r_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    trim_ = drawLess_ && !software;
    list_.SetHoldingBack(trim_);
}

SdlRenderer::~SdlRenderer() {
    pool_.reset();
    for (auto& f : frames_)
        for (auto& t : f.tex) {
            if (t.tex) SDL_DestroyTexture(t.tex);
            if (t.silhouette) SDL_DestroyTexture(t.silhouette);
            if (t.whole) SDL_DestroyTexture(t.whole);
        }
    for (auto& [k, t] : nightCache_) SDL_DestroyTexture(t);
    for (auto& [k, t] : canvases_) SDL_DestroyTexture(t);
    for (TTF_Font* f : fonts_)
        if (f) TTF_CloseFont(f);
}

bool SdlRenderer::OpenFonts(std::string& error) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        error = std::string("cannot start the font renderer: ") + TTF_GetError();
        return false;
    }
    for (int f = 0; f < 4; ++f) {
        // Read once, here: every size later opens from the bytes in memory.
        if (!fontFiles_[f].Read(FontPath(Font(f)), error)) return false;
        const int px = FacePixels(Font(f), 1);
        TTF_Font* font = fontFiles_[f].Open(px, error);
        if (!font) return false;
        TTF_Font*& slot = fonts_[size_t(f * (kMaxFontPx - kMinFontPx + 1) + std::clamp(px, kMinFontPx, kMaxFontPx) - kMinFontPx)];
        if (slot) TTF_CloseFont(slot);
        slot = font;
    }
    return true;
}

SdlRenderer::Frames& SdlRenderer::Slot(int sprite) {
    if (int(frames_.size()) <= sprite) frames_.resize(size_t(Sprites().Count()) + 1);
    if (int(frames_.size()) <= sprite) frames_.resize(size_t(sprite) + 1);
    return frames_[size_t(sprite)];
}

double SdlRenderer::ScaleFor(const SpriteInfo& s, double displayScale) {
    const double most = std::clamp(displayScale, 1.0, kMaxRasterScale);
    if (s.w * s.h * most * most > 4.0e6) return 1.0;
    // No finer than the image is ever drawn on this display (an image drawn
    // small gains nothing from pixels it never shows), never coarser than
    // its own size.
    const double drawn = LargestDrawnScale(s.name);
    return drawn < 0 ? most : std::clamp(drawn * displayScale, 1.0, most);
}

QueuedArt::QueuedArt() = default;
QueuedArt::~QueuedArt() = default;

std::unique_ptr<QueuedArt> QueuedArt::Start(double rasterScale, bool trim, const std::vector<int>& first,
                                            const std::vector<int>& ahead, bool firstWaited) {
    auto art = std::make_unique<QueuedArt>();
    art->pool = std::make_unique<RasterPool>(RasterPool::DefaultThreads());
    art->trim = trim;
    art->rasterScale = rasterScale;
    const int n = Sprites().Count();
    art->jobs.resize(size_t(n));
    art->scales.assign(size_t(n), 1.0);
    art->ahead.assign(size_t(n), 0);
    for (int id : ahead)
        if (id >= 0 && id < n) art->ahead[size_t(id)] = 1;
    // With the frame cache, pixels are kept only for textures made as they
    // come; what waits (a check, a texture made later) reads them back.
    const bool cached = !RasterCache::Folder().empty();
    std::vector<char> queued(size_t(n), 0);
    auto queue = [&](int id, bool waited) {
        if (id < 0 || id >= n || queued[size_t(id)]) return;
        queued[size_t(id)] = 1;
        const SpriteInfo& s = Sprites().Get(id);
        double scale = SdlRenderer::ScaleFor(s, rasterScale);
        art->scales[size_t(id)] = scale;
        const bool kept = !cached || (art->ahead[size_t(id)] && !firstWaited);
        // Pixels kept for later (a wait, another room) never hold the workers back.
        const bool later = waited || !art->ahead[size_t(id)];
        for (int i = 0; i < s.frames; ++i) art->jobs[size_t(id)].push_back(art->pool->Add(s, i, scale, trim, kept, later));
        art->order.push_back(id);
    };
    for (int id : first) queue(id, firstWaited);
    for (int id = 0; id < n; ++id) queue(id, false);
    return art;
}

void SdlRenderer::Upload(const SpriteInfo& s, int frame, double scale, Tex& t, Raster& r, const std::string& err) {
    if (!r.surface) {
        if (loadError_.empty()) loadError_ = err.empty() ? "cannot rasterise " + s.name : err;
        return;
    }
    t.x = r.x;
    t.y = r.y;
    t.w = t.texW = r.surface->w;
    t.h = t.texH = r.surface->h;
    t.fullW = r.fullW;
    t.fullH = r.fullH;
    t.opaque = r.opaque;
    t.parts = std::move(r.parts);
    t.shades = std::move(r.shades);
    t.solid = std::move(r.solid);
    t.info = &s;
    t.frame = frame;
    t.scale = scale;
    // Packed when that saves enough; the whole texture is made only otherwise.
    if (!t.parts.empty()) Pack(t, r.surface);
    if (!t.tex) t.tex = SDL_CreateTextureFromSurface(r_, r.surface);
    if (t.tex) artBytes_ += size_t(t.texW) * size_t(t.texH) * 4;
    artPeak_ = std::max(artPeak_, artBytes_);
    SDL_FreeSurface(r.surface);
    r.surface = nullptr;
}

void SdlRenderer::Pack(Tex& t, SDL_Surface* src) {
    // Shelves as wide as the frame, filled in the parts' order (row by row
    // of cells): each part with the pixel round it that smooth scaling
    // reads at its edges, so that it samples what it did in the whole frame.
    std::vector<SDL_Rect> from, to, inside;
    int x = 0, y = 0, rowH = 0;
    for (const SDL_Rect& p : t.parts) {
        const int l = std::max(0, p.x - 1), tp = std::max(0, p.y - 1);
        const SDL_Rect e{l, tp, std::min(src->w, p.x + p.w + 1) - l, std::min(src->h, p.y + p.h + 1) - tp};
        if (x + e.w > src->w) {
            y += rowH;
            x = rowH = 0;
        }
        from.push_back(e);
        to.push_back({x, y, e.w, e.h});
        inside.push_back({x + p.x - e.x, y + p.y - e.y, p.w, p.h});
        x += e.w;
        rowH = std::max(rowH, e.h);
    }
    const int h = y + rowH;
    if (int64_t(h) > int64_t(src->h) * kPackedAtMost) return;
    SDL_Surface* packed = SDL_CreateRGBSurfaceWithFormat(0, src->w, h, 32, src->format->format);
    if (!packed) return;
    SDL_BlendMode before = SDL_BLENDMODE_NONE;
    SDL_GetSurfaceBlendMode(src, &before);
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);  // the bytes as they are
    bool ok = true;
    for (size_t i = 0; i < from.size() && ok; ++i) ok = SDL_BlitSurface(src, &from[i], packed, &to[i]) == 0;
    SDL_SetSurfaceBlendMode(src, before);
    SDL_SetSurfaceBlendMode(packed, before);
    SDL_Texture* tex = ok ? SDL_CreateTextureFromSurface(r_, packed) : nullptr;
    SDL_FreeSurface(packed);
    if (!tex) return;
    t.tex = tex;
    t.packed = std::move(inside);
    t.texW = src->w;
    t.texH = h;
}

SDL_Texture* SdlRenderer::WholeTexture(const Tex& t) {
    if (t.whole || !t.info) return t.whole;
    std::string err;
    Raster r = RasterCache::Frame(*t.info, t.frame, t.scale, trim_, err);
    if (!r.surface) return nullptr;
    t.whole = SDL_CreateTextureFromSurface(r_, r.surface);
    SDL_FreeSurface(r.surface);
    return t.whole;
}

void SdlRenderer::MakeNext(int sprite, Frames& fr) {
    const SpriteInfo& s = Sprites().Get(sprite);
    if (fr.made == 0) {
        if (fr.jobs.empty()) fr.scale = ScaleFor(s, rasterScale_);
        fr.tex.resize(size_t(s.frames));
    }
    const size_t i = fr.made++;
    std::string err;
    Raster r = fr.jobs.empty() ? Raster{} : pool_->Take(fr.jobs[i], err);
    // Not queued, or rasterised only to be checked and cached: read back
    // from the frame cache (rasterised when it is not there).
    if (!r.surface && err.empty()) r = RasterCache::Frame(s, int(i), fr.scale, trim_, err);
    Upload(s, int(i), fr.scale, fr.tex[i], r, err);
    if (fr.made == size_t(s.frames)) {
        fr.jobs.clear();
        fr.loaded = true;
    }
}

SdlRenderer::Frames& SdlRenderer::Load(int sprite) {
    Frames& fr = Slot(sprite);
    if (Sprites().Get(sprite).frames <= 0) fr.loaded = true;
    while (!fr.loaded) MakeNext(sprite, fr);
    return fr;
}

void SdlRenderer::StartLoading(const std::vector<int>& first) {
    if (!pool_) StartLoading(QueuedArt::Start(rasterScale_, trim_, first, first, false));
}

void SdlRenderer::StartLoading(std::unique_ptr<QueuedArt> art) {
    if (pool_ || !art) return;
    // Frames cut for another kind of renderer, or rasterised at another
    // resolution (a HiDPI display), are rasterised again here on use.
    const bool usable = art->trim == trim_ && art->rasterScale == rasterScale_;
    for (int id : art->order) {
        Frames& fr = Slot(id);
        if (fr.loaded) continue;
        if (usable) {
            fr.scale = art->scales[size_t(id)];
            fr.jobs = std::move(art->jobs[size_t(id)]);
        }
        // Frames let go after the check are not made into textures ahead of use.
        if (art->ahead[size_t(id)]) uploadOrder_.push_back(id);
    }
    pool_ = std::move(art->pool);
}

int SdlRenderer::UploadReady(double seconds) {
    if (!pool_) return 0;
    Uint64 freq = SDL_GetPerformanceFrequency(), start = SDL_GetPerformanceCounter();
    // A frame at a time: a big frame's texture takes a good part of a frame's time.
    while (uploadNext_ < uploadOrder_.size()) {
        const int id = uploadOrder_[uploadNext_];
        Frames& fr = Slot(id);
        if (fr.loaded) {
            ++uploadNext_;
            continue;
        }
        if (!fr.jobs.empty() && !pool_->Done(fr.jobs[fr.made])) break;
        MakeNext(id, fr);
        if (double(SDL_GetPerformanceCounter() - start) / double(freq) > seconds) break;
    }
    int left = 0;
    for (size_t i = uploadNext_; i < uploadOrder_.size(); ++i) {
        const Frames& fr = Slot(uploadOrder_[i]);
        if (!fr.loaded) left += int(fr.jobs.size() - std::min(fr.jobs.size(), fr.made));
    }
    return left;
}

bool SdlRenderer::LoadNow(const std::vector<int>& sprites, std::string& error) {
    for (int id : sprites)
        if (id >= 0 && id < Sprites().Count()) Load(id);
    if (!loadError_.empty()) {
        error = loadError_;
        return false;
    }
    return true;
}

bool SdlRenderer::WaitRastered(const std::vector<int>& sprites, std::string& error) {
    for (int id : sprites) {
        if (id < 0 || id >= Sprites().Count()) continue;
        Frames& fr = Slot(id);
        if (fr.loaded) continue;
        // Frames with no job (not queued, or queued for another resolution)
        // are rasterised and made into textures here.
        if (fr.jobs.empty()) {
            Load(id);
            continue;
        }
        for (size_t i = fr.made; i < fr.jobs.size(); ++i) {
            std::string err;
            if (!pool_->Wait(fr.jobs[i], err) && loadError_.empty())
                loadError_ = err.empty() ? "cannot rasterise " + Sprites().Get(id).name : err;
        }
    }
    if (!loadError_.empty()) {
        error = loadError_;
        return false;
    }
    return true;
}

bool SdlRenderer::Preload(std::string& error) {
    for (int i = 0; i < Sprites().Count(); ++i) Load(i);
    if (!loadError_.empty()) {
        error = loadError_;
        return false;
    }
    return true;
}

void SdlRenderer::Release(const std::vector<int>& sprites) {
    bool flushed = false;
    for (int id : sprites) {
        if (id < 0 || id >= int(frames_.size())) continue;
        Frames& fr = frames_[size_t(id)];
        if (!fr.loaded || fr.tex.empty()) continue;
        if (!flushed) list_.Flush(r_);  // a held draw may use a texture about to go
        flushed = true;
        for (Tex& t : fr.tex) {
            if (t.tex) {
                SDL_DestroyTexture(t.tex);
                artBytes_ -= std::min(artBytes_, size_t(t.texW) * size_t(t.texH) * 4);
            }
            if (t.silhouette) SDL_DestroyTexture(t.silhouette);
            if (t.whole) SDL_DestroyTexture(t.whole);
        }
        fr.tex.clear();
        fr.loaded = false;
        fr.made = 0;
        fr.jobs.clear();
    }
    // The driver lets the textures' memory go once nothing it has queued uses them.
    if (flushed) SDL_RenderFlush(r_);
}

SDL_Texture* SdlRenderer::Silhouette(int sprite, int frame) {
    Frames& fr = Load(sprite);
    if (fr.tex.empty()) return nullptr;
    Tex& t = fr.tex[size_t(frame) % fr.tex.size()];
    if (t.silhouette || !t.tex) return t.silhouette;
    std::string err;
    // Rasterised again the same way, so the kept part is the same.
    Raster r = RasterFrame(Sprites().Get(sprite), int(size_t(frame) % fr.tex.size()), fr.scale, trim_, err);
    if (!r.surface) return nullptr;
    SDL_LockSurface(r.surface);
    MakeSilhouette(r.surface);
    SDL_UnlockSurface(r.surface);
    t.silhouette = SDL_CreateTextureFromSurface(r_, r.surface);
    SDL_FreeSurface(r.surface);
    return t.silhouette;
}

const SdlRenderer::Tex* SdlRenderer::FrameTex(int sprite, int frame, bool silhouette, SDL_Texture*& tex) {
    Frames& fr = Load(sprite);
    if (fr.tex.empty()) return nullptr;
    int n = int(fr.tex.size());
    int fi = ((frame % n) + n) % n;
    const Tex& t = fr.tex[size_t(fi)];
    tex = silhouette ? Silhouette(sprite, fi) : t.tex;
    return tex ? &t : nullptr;
}

// The picture, not the whole output: the bars beside it are not drawn on.
int SdlRenderer::OutputWidth() const {
    if (picture_.w > 0) return picture_.w;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r_, &w, &h);
    return w;
}
int SdlRenderer::OutputHeight() const {
    if (picture_.h > 0) return picture_.h;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r_, &w, &h);
    return h;
}

// Both spaces fill the picture, not the whole output (which may have bars).
double SdlRenderer::Sx() const {
    if (target_) return 1.0;
    double ow = picture_.w > 0 ? picture_.w : outW_;
    return space_ == Space::World ? ow / viewW_ : ow / screenW_;
}
double SdlRenderer::Sy() const {
    if (target_) return 1.0;
    double oh = picture_.h > 0 ? picture_.h : outH_;
    return space_ == Space::World ? oh / viewH_ : oh / screenH_;
}
double SdlRenderer::Ox(double x) const {
    if (target_) return x;
    return space_ == Space::World ? (x - viewL_) * Sx() : x * Sx();
}
double SdlRenderer::Oy(double y) const {
    if (target_) return y;
    return space_ == Space::World ? (y - viewT_) * Sy() : y * Sy();
}

SDL_BlendMode SdlRenderer::Mode() const {
    switch (blend_) {
        case Blend::Add: return SDL_BLENDMODE_ADD;
        case Blend::Multiply: return SDL_BLENDMODE_MOD;
        default: return SDL_BLENDMODE_BLEND;
    }
}

void SdlRenderer::BeginFrame() {
    ++frameNo_;
    blend_ = Blend::Normal;
    SDL_GetRendererOutputSize(r_, &outW_, &outH_);
}

void SdlRenderer::EndFrame() {
    PaintClear();
    list_.Flush(r_);
    // Forget text that has not been drawn for a while.
    textCache_.Expire(frameNo_, kTextKeptFrames);
}

void SdlRenderer::Clear(Color c) {
    // The whole output goes dark, then the picture is placed in it with the
    // screen's shape; the viewport keeps every draw inside the picture (SDL
    // keeps it for the output while a canvas is drawn into).
    list_.Flush(r_);
    SDL_RenderSetViewport(r_, nullptr);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, kBars.r, kBars.g, kBars.b, 255);
    SDL_RenderClear(r_);
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(r_, &ow, &oh);
    picture_ = Letterbox(ow, oh, screenW_, screenH_);
    SDL_Rect vp{picture_.x, picture_.y, picture_.w, picture_.h};
    SDL_RenderSetViewport(r_, &vp);
    // The picture's own colour waits for the first draw: an opaque image over
    // all of it (the sky) makes it needless.
    clearColor_ = c;
    clearPending_ = true;
    if (target_) PaintClear();  // into a canvas at once
}

void SdlRenderer::PaintClear() {
    if (!clearPending_) return;
    clearPending_ = false;
    // Into the target and viewport of the Clear: whatever changes them paints first.
    list_.Fill(r_, SDL_BLENDMODE_NONE, {clearColor_.r, clearColor_.g, clearColor_.b, 255}, nullptr);
}

bool SdlRenderer::CoversPicture(const SDL_FRect& r) const {
    // Whole pixels, and as the software renderer rounds the rectangle too
    // (towards zero, corner and size apiece).
    const int w = std::max(picture_.w, outW_), h = std::max(picture_.h, outH_);
    auto covers = [](float at, float size, int n) {
        return at <= 0 && at + size >= float(n) && int(at) <= 0 && int(at) + int(size) >= n;
    };
    return covers(r.x, r.w, w) && covers(r.y, r.h, h);
}

bool SdlRenderer::OffPicture(const SDL_FRect& r, double angle, const SDL_FPoint* centre) const {
    double w = picture_.w > 0 ? picture_.w : outW_, h = picture_.h > 0 ? picture_.h : outH_;
    if (target_) {
        int tw = 0, th = 0;
        SDL_QueryTexture(target_, nullptr, nullptr, &tw, &th);
        w = tw;
        h = th;
    }
    double l = r.x, t = r.y, rr = r.x + r.w, b = r.y + r.h;
    if (angle != 0 && centre) {
        // Turned about the centre: whatever it covers lies within the circle
        // through the rectangle's farthest corner.
        double cx = r.x + centre->x, cy = r.y + centre->y;
        double dx = std::max(std::fabs(centre->x), std::fabs(r.w - centre->x));
        double dy = std::max(std::fabs(centre->y), std::fabs(r.h - centre->y));
        double rad = std::hypot(dx, dy);
        l = cx - rad; rr = cx + rad; t = cy - rad; b = cy + rad;
    }
    return rr <= 0 || b <= 0 || l >= w || t >= h;
}

SDL_FRect SdlRenderer::PlaceOf(const Tex& t, const SDL_Rect& part, const SDL_FRect& whole, int flip) const {
    const double kx = whole.w / t.fullW, ky = whole.h / t.fullH;
    double fx = t.x + part.x, fy = t.y + part.y;
    if (flip & SDL_FLIP_HORIZONTAL) fx = t.fullW - fx - part.w;
    if (flip & SDL_FLIP_VERTICAL) fy = t.fullH - fy - part.h;
    // Edges computed from the cell grid alone, so neighbouring parts meet exactly.
    const float l = float(whole.x + fx * kx), r = float(whole.x + (fx + part.w) * kx);
    const float tp = float(whole.y + fy * ky), b = float(whole.y + (fy + part.h) * ky);
    return {l, tp, r - l, b - tp};
}

void SdlRenderer::DrawShades(const Tex& t, SDL_Texture* tex, const SDL_FRect& whole, int flip, SDL_BlendMode mode) {
    Uint8 mr = 255, mg = 255, mb = 255, ma = 255;
    SDL_GetTextureColorMod(tex, &mr, &mg, &mb);
    SDL_GetTextureAlphaMod(tex, &ma);
    // The texture's colour and opacity, as a copy of it would have them.
    auto tinted = [&](SDL_Color c) {
        auto mul = [](Uint8 a, Uint8 b) { return Uint8((a * b + 127) / 255); };
        return SDL_Color{mul(c.r, mr), mul(c.g, mg), mul(c.b, mb), mul(c.a, ma)};
    };
    list_.BeginQuads(nullptr, mode);
    for (const Shade& sh : t.shades) {
        const SDL_FRect d = PlaceOf(t, sh.r, whole, flip);
        if (OffPicture(d, 0, nullptr)) continue;
        SDL_Color top = tinted(sh.top), bottom = tinted(sh.bottom);
        if (flip & SDL_FLIP_VERTICAL) std::swap(top, bottom);
        list_.Quad(d, top, bottom, {0, 0}, {0, 0});
    }
    list_.EndQuads(r_);
}

void SdlRenderer::Covering(size_t first, const Tex& t, SDL_Texture* tex, const SDL_FRect& whole, int flip,
                           SDL_BlendMode mode, bool fullOpacity) {
    // Opaque pixels at full opacity hide what is under them, blended or
    // not, whatever their tint; added or multiplied they do not.
    if (!list_.HoldsBack() || !fullOpacity || tex != t.tex) return;
    if (mode != SDL_BLENDMODE_NONE && mode != SDL_BLENDMODE_BLEND) return;
    for (const SDL_Rect& r : t.solid) list_.Covers(first, PlaceOf(t, r, whole, flip));
}

void SdlRenderer::Copy(const Tex& t, SDL_Texture* tex, const SDL_FRect& whole, double angle,
                       const SDL_FPoint* centre, int flip, bool fullOpacity) {
    // The kept part's place inside the whole frame's rectangle (mirrored when flipped).
    double kx = whole.w / t.fullW, ky = whole.h / t.fullH;
    // An opaque image at full opacity covers what is under it whatever the
    // blending: copying it without blending gives the same picture for less.
    SDL_BlendMode mode = Mode();
    if (drawLess_ && fullOpacity && t.opaque && blend_ == Blend::Normal && tex == t.tex) mode = SDL_BLENDMODE_NONE;
    // A frame in bands of colour is drawn that way only with its own colours
    // (a silhouette is drawn whole).
    const bool shaded = !t.shades.empty() && tex == t.tex;
    // Multiplied, a clear pixel still darkens by its colour: such a copy is whole.
    if (angle == 0 && mode != SDL_BLENDMODE_MOD && (shaded || (!t.parts.empty() && t.shades.empty()))) {
        // The parts that show, as one batch of quads: one draw for the driver
        // instead of one per part, each quad where its copy would have been.
        // The bands and the parts together make the whole frame.
        if (shaded && clearPending_ && mode == SDL_BLENDMODE_NONE && !target_ && CoversPicture(whole))
            clearPending_ = false;
        PaintClear();
        const size_t first = list_.Held();
        if (shaded) DrawShades(t, tex, whole, flip, mode);
        SDL_Color col{255, 255, 255, 255};
        SDL_GetTextureColorMod(tex, &col.r, &col.g, &col.b);
        SDL_GetTextureAlphaMod(tex, &col.a);
        list_.BeginQuads(tex, mode);
        // The frame's own texture holds its parts packed; a silhouette is whole.
        const bool packed = !t.packed.empty() && tex == t.tex;
        const float tw = float(packed ? t.texW : t.w), th = float(packed ? t.texH : t.h);
        for (size_t k = 0; k < t.parts.size(); ++k) {
            const SDL_Rect& part = t.parts[k];
            const SDL_FRect dst = PlaceOf(t, part, whole, flip);
            if (OffPicture(dst, 0, nullptr)) continue;
            const SDL_Rect& in = packed ? t.packed[k] : part;
            float u0 = float(in.x) / tw, u1 = float(in.x + in.w) / tw;
            float v0 = float(in.y) / th, v1 = float(in.y + in.h) / th;
            if (flip & SDL_FLIP_HORIZONTAL) std::swap(u0, u1);
            if (flip & SDL_FLIP_VERTICAL) std::swap(v0, v1);
            list_.Quad(dst, col, col, {u0, v0}, {u1, v1});
        }
        list_.EndQuads(r_);
        Covering(first, t, tex, whole, flip, mode, fullOpacity);
        return;
    }
    // Drawn whole (turned, multiplied): a frame kept packed needs its whole texture.
    if (!t.packed.empty() && tex == t.tex && !(tex = WholeTexture(t))) return;
    double px = (flip & SDL_FLIP_HORIZONTAL) ? t.fullW - t.x - t.w : t.x;
    double py = (flip & SDL_FLIP_VERTICAL) ? t.fullH - t.y - t.h : t.y;
    SDL_FRect dst{float(whole.x + px * kx), float(whole.y + py * ky), float(t.w * kx), float(t.h * ky)};
    SDL_FPoint c{0, 0};
    if (centre) c = {float(centre->x - px * kx), float(centre->y - py * ky)};
    if (drawLess_ && OffPicture(dst, angle, centre ? &c : nullptr)) return;
    // The same copy over every pixel of the picture hides the clear's colour.
    if (clearPending_ && mode == SDL_BLENDMODE_NONE && angle == 0 && !target_ && CoversPicture(dst)) clearPending_ = false;
    PaintClear();
    SDL_Color mod{255, 255, 255, 255};
    SDL_GetTextureColorMod(tex, &mod.r, &mod.g, &mod.b);
    SDL_GetTextureAlphaMod(tex, &mod.a);
    const size_t first = list_.Held();
    list_.Copy(r_, tex, mode, mod, dst, angle, centre ? &c : nullptr, SDL_RendererFlip(flip));
    if (angle == 0) Covering(first, t, tex, whole, flip, mode, fullOpacity);
}

void SdlRenderer::Sprite(int sprite, int frame, double x, double y, const DrawParams& p) {
    if (sprite < 0 || p.alpha <= 0) return;
    SDL_Texture* tex = nullptr;
    const Tex* t = FrameTex(sprite, frame, p.silhouette, tex);
    if (!t) return;
    const SpriteInfo& s = Sprites().Get(sprite);
    double kx = Sx(), ky = Sy();
    double ax = std::fabs(p.xscale), ay = std::fabs(p.yscale);
    double ox = (p.xscale < 0 ? s.w - s.xorig : s.xorig) * ax * kx;
    double oy = (p.yscale < 0 ? s.h - s.yorig : s.yorig) * ay * ky;
    SDL_FRect dst{float(Ox(x) - ox), float(Oy(y) - oy), float(s.w * ax * kx), float(s.h * ay * ky)};
    SDL_FPoint c{float(ox), float(oy)};
    int flip = (p.xscale < 0 ? SDL_FLIP_HORIZONTAL : 0) | (p.yscale < 0 ? SDL_FLIP_VERTICAL : 0);
    uint8_t alpha = uint8_t(std::lround(mathx::Clamp(p.alpha, 0, 1) * 255));
    SDL_SetTextureColorMod(tex, p.tint.r, p.tint.g, p.tint.b);
    SDL_SetTextureAlphaMod(tex, alpha);
    Copy(*t, tex, dst, -p.angle, &c, flip, alpha == 255);
}

void SdlRenderer::SpriteStretched(int sprite, int frame, double x, double y, double w, double h,
                                  const DrawParams& p) {
    if (sprite < 0 || p.alpha <= 0) return;
    SDL_Texture* tex = nullptr;
    const Tex* t = FrameTex(sprite, frame, p.silhouette, tex);
    if (!t) return;
    double x1 = Ox(x), y1 = Oy(y), x2 = Ox(x + w), y2 = Oy(y + h);
    int flip = 0;
    if (x2 < x1) { std::swap(x1, x2); flip |= SDL_FLIP_HORIZONTAL; }
    if (y2 < y1) { std::swap(y1, y2); flip |= SDL_FLIP_VERTICAL; }
    SDL_FRect dst{float(x1), float(y1), float(x2 - x1), float(y2 - y1)};
    uint8_t alpha = uint8_t(std::lround(mathx::Clamp(p.alpha, 0, 1) * 255));
    SDL_SetTextureColorMod(tex, p.tint.r, p.tint.g, p.tint.b);
    SDL_SetTextureAlphaMod(tex, alpha);
    Copy(*t, tex, dst, 0, nullptr, flip, alpha == 255);
}

void SdlRenderer::Rect(double x1, double y1, double x2, double y2, Color c, double alpha) {
    PaintClear();
    if (alpha <= 0) return;
    const SDL_Color col{c.r, c.g, c.b, uint8_t(std::lround(mathx::Clamp(alpha, 0, 1) * 255))};
    double a = Ox(x1), b = Oy(y1), cc = Ox(x2), d = Oy(y2);
    SDL_FRect rect{float(std::min(a, cc)), float(std::min(b, d)), float(std::fabs(cc - a)),
                   float(std::fabs(d - b))};
    const size_t first = list_.Held();
    list_.Fill(r_, Mode(), col, &rect);
    if (col.a == 255 && blend_ == Blend::Normal) list_.Covers(first, rect);
}

void SdlRenderer::Geometry() {
    PaintClear();
    list_.Mesh(r_, Mode(), verts_, idx_);
}

void SdlRenderer::Fan(const std::vector<Point>& pts, Color c, double alpha) {
    if (pts.size() < 3 || alpha <= 0) return;
    SDL_Color col{c.r, c.g, c.b, uint8_t(std::lround(mathx::Clamp(alpha, 0, 1) * 255))};
    verts_.clear();
    idx_.clear();
    for (auto& p : pts) verts_.push_back({{float(Ox(p.x)), float(Oy(p.y))}, col, {0, 0}});
    for (size_t i = 1; i + 1 < pts.size(); ++i) {
        idx_.push_back(0);
        idx_.push_back(int(i));
        idx_.push_back(int(i + 1));
    }
    Geometry();
}

void SdlRenderer::Circle(double x, double y, double r, Color c, double alpha) {
    if (alpha <= 0) return;
    if (drawLess_) {
        SDL_FRect box{float(Ox(x - r)), float(Oy(y - r)), float(2 * r * Sx()), float(2 * r * Sy())};
        if (OffPicture(box, 0, nullptr)) return;
    }
    pts_.clear();
    pts_.push_back({x, y});
    for (int i = 0; i <= 48; ++i)
        pts_.push_back({x + mathx::LengthdirX(r, i * 7.5), y + mathx::LengthdirY(r, i * 7.5)});
    Fan(pts_, c, alpha);
}

void SdlRenderer::Ring(double x, double y, double ro, double ri, double a0, double a1, Color c,
                       double alpha) {
    if (alpha <= 0 || a1 <= a0) return;
    SDL_Color col{c.r, c.g, c.b, uint8_t(std::lround(mathx::Clamp(alpha, 0, 1) * 255))};
    int steps = std::max(1, int(std::ceil((a1 - a0) / 6.0)));
    verts_.clear();
    idx_.clear();
    for (int i = 0; i <= steps; ++i) {
        double a = a0 + (a1 - a0) * i / steps;
        verts_.push_back({{float(Ox(x + mathx::LengthdirX(ro, a))), float(Oy(y + mathx::LengthdirY(ro, a)))}, col, {0, 0}});
        verts_.push_back({{float(Ox(x + mathx::LengthdirX(ri, a))), float(Oy(y + mathx::LengthdirY(ri, a)))}, col, {0, 0}});
        if (i > 0) {
            int k = 2 * i;
            idx_.insert(idx_.end(), {k - 2, k - 1, k, k - 1, k + 1, k});
        }
    }
    Geometry();
}

TTF_Font* SdlRenderer::FontAt(Font f, int px) {
    px = std::clamp(px, kMinFontPx, kMaxFontPx);
    TTF_Font*& slot = fonts_[size_t(int(f) * (kMaxFontPx - kMinFontPx + 1) + px - kMinFontPx)];
    if (!slot) slot = fontFiles_[int(f)].Open(px);
    return slot;
}

const TextLineCache::Entry& SdlRenderer::LineTexture(Font f, int px, std::string_view line) {
    bool fresh = false;
    // A new line takes the place of the one drawn longest ago, whose
    // texture a held draw may still use.
    if (!list_.Empty() && textCache_.Full()) list_.Flush(r_);
    TextLineCache::Entry& tt = textCache_.Find(int(f), px, line, frameNo_, fresh);
    if (tt.tex || line.empty()) return tt;
    TTF_Font* font = FontAt(f, px);
    if (!font) return tt;
    scratch_.assign(line);
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, scratch_.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return tt;
    tt.tex = SDL_CreateTextureFromSurface(r_, s);
    tt.w = s->w;
    tt.h = s->h;
    SDL_FreeSurface(s);
    return tt;
}

double SdlRenderer::TextWidth(const std::string& text, const TextParams& p) {
    const double k = Sx();
    const int px = FacePixels(p.font, k * p.scale);
    TTF_Font* font = FontAt(p.font, px);
    if (!font || k <= 0) return 0;
    int widest = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        scratch_.assign(text, start, nl == std::string::npos ? std::string::npos : nl - start);
        int w = 0, h = 0;
        if (!scratch_.empty()) TTF_SizeUTF8(font, scratch_.c_str(), &w, &h);
        widest = std::max(widest, w);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return widest / k;
}

void SdlRenderer::Text(double x, double y, std::string_view text, const TextParams& p) {
    if (p.alpha <= 0 || text.empty()) return;
    double k = Sx();
    int px = FacePixels(p.font, k * p.scale);
    TTF_Font* font = FontAt(p.font, px);
    if (!font) return;
    // Break into lines: at line breaks, and at spaces to fit the wrap width.
    // A line is a stretch of the text (words keep the spaces between them).
    lines_.clear();
    size_t start = 0;
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        size_t paraEnd = nl == std::string_view::npos ? text.size() : nl;
        if (p.wrap > 0) {
            // The line so far is [lineStart, lineEnd), or nothing yet; a word
            // joins it with the one space that stood between them.
            size_t lineStart = start, lineEnd = start;
            bool none = true;
            size_t i = start;
            for (;;) {
                size_t sp = text.find(' ', i);
                size_t wordEnd = (sp == std::string_view::npos || sp > paraEnd) ? paraEnd : sp;
                size_t trialStart = none ? i : lineStart;
                scratch_.assign(text.substr(trialStart, wordEnd - trialStart));
                int tw = 0, th = 0;
                TTF_SizeUTF8(font, scratch_.c_str(), &tw, &th);
                if (tw > p.wrap * k && !none) {
                    lines_.push_back({lineStart, lineEnd});
                    lineStart = i;
                } else {
                    lineStart = trialStart;
                }
                lineEnd = wordEnd;
                none = lineEnd == lineStart;
                if (wordEnd == paraEnd) break;
                i = wordEnd + 1;
            }
            lines_.push_back({lineStart, lineEnd});
        } else {
            lines_.push_back({start, paraEnd});
        }
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    double lh = p.linesep > 0 ? p.linesep * k : TTF_FontLineSkip(font);
    double total = lh * double(lines_.size());
    double top = Oy(y);
    if (p.valign == VAlign::Middle) top -= total / 2;
    if (p.valign == VAlign::Bottom) top -= total;
    double ox = Ox(x);
    PaintClear();
    for (size_t i = 0; i < lines_.size(); ++i) {
        const TextLineCache::Entry& tt = LineTexture(p.font, px, text.substr(lines_[i].begin, lines_[i].end - lines_[i].begin));
        if (!tt.tex) continue;
        double lx = ox;
        if (p.halign == HAlign::Center) lx -= tt.w / 2.0;
        if (p.halign == HAlign::Right) lx -= tt.w;
        SDL_FRect dst{float(std::round(lx)), float(std::round(top + lh * double(i))), float(tt.w), float(tt.h)};
        // The line's copies in order: its shadow, its rim at eight places around
        // it, the line itself. On the GL renderer they go to the driver as one
        // batch of quads, each where its copy would have been; the software
        // renderer would fill quads otherwise than it copies, so it copies.
        auto alphaOf = [](double a) { return uint8_t(std::lround(mathx::Clamp(a, 0, 1) * 255)); };
        if (trim_) list_.BeginQuads(tt.tex, Mode());
        auto copy = [&](const SDL_FRect& at, Color c, uint8_t a) {
            const SDL_Color col{c.r, c.g, c.b, a};
            if (!trim_) list_.PlainCopy(r_, tt.tex, Mode(), col, at);
            else list_.Quad(at, col, col, {0, 0}, {1, 1});
        };
        if (p.shadow) {
            const float off = float(std::max(1.0, std::round(2 * k)));
            copy({dst.x + off, dst.y + off, dst.w, dst.h}, kTextRim, alphaOf(p.alpha * 0.8));
        }
        if (p.outline > 0) {
            const float o = float(std::max(1.0, std::round(p.outline * k)));
            const uint8_t rimAlpha = alphaOf(p.outlineAlpha < 0 ? p.alpha : p.outlineAlpha);
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    if (dx != 0 || dy != 0)
                        copy({dst.x + o * float(dx), dst.y + o * float(dy), dst.w, dst.h}, p.outlineColor, rimAlpha);
        }
        copy(dst, p.color, alphaOf(p.alpha));
        if (trim_) list_.EndQuads(r_);
    }
}

void SdlRenderer::MultiplyInverse(int sprite, int frame, double x, double y, double w, double h,
                                  double level) {
    PaintClear();
    if (level <= 0 || sprite < 0) return;
    int q = int(std::lround(mathx::Clamp(level, 0, 1) * 255));
    auto key = std::make_tuple(sprite, frame, q);
    SDL_Texture* t = nullptr;
    auto it = nightCache_.find(key);
    if (it != nightCache_.end()) {
        t = it->second;
    } else {
        list_.Flush(r_);  // a held draw may use a texture about to go
        for (auto jt = nightCache_.begin(); jt != nightCache_.end();) {
            if (std::get<0>(jt->first) == sprite) { SDL_DestroyTexture(jt->second); jt = nightCache_.erase(jt); }
            else ++jt;
        }
        std::string err;
        Raster r = RasterFrame(Sprites().Get(sprite), frame, 1.0, false, err);
        SDL_Surface* surf = r.surface;
        if (!surf) return;
        SDL_LockSurface(surf);
        auto* px = static_cast<uint8_t*>(surf->pixels);
        for (int yy = 0; yy < surf->h; ++yy) {
            uint8_t* row = px + yy * surf->pitch;
            for (int xx = 0; xx < surf->w; ++xx) {
                uint8_t* pp = row + xx * 4;
                double a = pp[3] / 255.0;
                for (int c = 0; c < 3; ++c) pp[c] = uint8_t(std::lround(255.0 * (1.0 - level * (pp[c] / 255.0) * a)));
                pp[3] = 255;
            }
        }
        SDL_UnlockSurface(surf);
        t = SDL_CreateTextureFromSurface(r_, surf);
        SDL_FreeSurface(surf);
        nightCache_[key] = t;
    }
    if (!t) return;
    SDL_FRect dst{float(Ox(x)), float(Oy(y)), float(w * Sx()), float(h * Sy())};
    list_.PlainCopy(r_, t, SDL_BLENDMODE_MOD, {255, 255, 255, 255}, dst);
}

int SdlRenderer::CanvasCreate(int w, int h) {
    PaintClear();
    list_.Flush(r_);
    SDL_Texture* t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!t) return -1;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    int id = nextCanvas_++;
    canvases_[id] = t;
    SDL_Texture* prev = SDL_GetRenderTarget(r_);
    SDL_SetRenderTarget(r_, t);
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 0);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_RenderClear(r_);
    SDL_SetRenderTarget(r_, prev);
    return id;
}

void SdlRenderer::CanvasTarget(int canvas) {
    PaintClear();
    list_.Flush(r_);
    auto it = canvases_.find(canvas);
    target_ = it == canvases_.end() ? nullptr : it->second;
    SDL_SetRenderTarget(r_, target_);
}

void SdlRenderer::CanvasDraw(int canvas, double x, double y, double alpha) {
    PaintClear();
    auto it = canvases_.find(canvas);
    if (it == canvases_.end()) return;
    int w = 0, h = 0;
    SDL_QueryTexture(it->second, nullptr, nullptr, &w, &h);
    SDL_FRect dst{float(Ox(x)), float(Oy(y)), float(w * Sx()), float(h * Sy())};
    Uint8 r = 255, g = 255, b = 255;
    SDL_GetTextureColorMod(it->second, &r, &g, &b);
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(it->second, &mode);
    list_.PlainCopy(r_, it->second, mode, {r, g, b, uint8_t(std::lround(mathx::Clamp(alpha, 0, 1) * 255))}, dst);
}

void SdlRenderer::CanvasFree(int canvas) {
    PaintClear();
    auto it = canvases_.find(canvas);
    if (it == canvases_.end()) return;
    list_.Flush(r_);
    if (target_ == it->second) CanvasTarget(-1);
    SDL_DestroyTexture(it->second);
    canvases_.erase(it);
}

bool SdlRenderer::SavePng(const std::string& path) {
    PaintClear();
    list_.Flush(r_);
    // The whole output, bars and all: a screenshot always has the output's size.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r_, &w, &h);
    const size_t bytes = size_t(w) * size_t(h) * 4;
    std::vector<uint8_t> pixels = pngWriter_ ? pngWriter_->Room(bytes) : std::vector<uint8_t>(bytes);
    SDL_Rect vp;
    SDL_RenderGetViewport(r_, &vp);
    SDL_RenderSetViewport(r_, nullptr);
    bool read = SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) == 0;
    SDL_RenderSetViewport(r_, &vp);
    if (!read) return false;
    if (pngWriter_) {
        pngWriter_->Write(path, std::move(pixels), w, h);
        return true;
    }
    std::string error;
    return WritePng(path, pixels.data(), w, h, w * 4, error);
}
