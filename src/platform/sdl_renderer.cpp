#include "platform/sdl_renderer.h"

#include <SDL_image.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>

#include "core/file_read.h"
#include "core/mathx.h"
#include "core/sprites.h"

namespace {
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

// A rasterised frame must be the size asked for and show something (a
// truncated or junk file rasterises to nothing); only the empty image is empty.
bool CheckRaster(SDL_Surface* s, int w, int h, bool mayBeEmpty, std::string& why) {
    // Away from 1x the rasteriser keeps the picture's aspect ratio by the
    // smaller of the two scales and rounds its own way: a couple of percent
    // either way is the same picture, drawn at the listed size anyway.
    auto near = [](int got, int want) { return std::abs(got - want) <= std::max(1, want / 50); };
    if (!near(s->w, w) || !near(s->h, h)) {
        why = "rasterises to " + std::to_string(s->w) + "x" + std::to_string(s->h) + ", not the listed " +
              std::to_string(w) + "x" + std::to_string(h);
        return false;
    }
    if (mayBeEmpty) return true;
    SDL_LockSurface(s);
    bool seen = false;
    for (int y = 0; y < s->h && !seen; ++y) {
        const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w && !seen; ++x) seen = row[x * 4 + 3] != 0;
    }
    SDL_UnlockSurface(s);
    if (!seen) why = "rasterises to an empty picture";
    return seen;
}

}  // namespace

SDL_Surface* RasterFrame(const SpriteInfo& s, int frame, double scale, std::string& error) {
    int w = std::max(1, int(std::lround(s.w * scale)));
    int h = std::max(1, int(std::lround(s.h * scale)));
    if (s.placeholder || s.files.empty()) {
        // A clearly marked stand-in: a violet box with a cross.
        SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!surf) return nullptr;
        SDL_FillRect(surf, nullptr, SDL_MapRGBA(surf->format, 200, 60, 200, 90));
        auto* px = static_cast<uint32_t*>(surf->pixels);
        uint32_t edge = SDL_MapRGBA(surf->format, 255, 80, 255, 230);
        int pitch = surf->pitch / 4;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                bool border = x < 3 || y < 3 || x >= w - 3 || y >= h - 3;
                bool cross = std::abs(x * h - y * w) < 2 * std::max(w, h) ||
                             std::abs((w - 1 - x) * h - y * w) < 2 * std::max(w, h);
                if (border || cross) px[y * pitch + x] = edge;
            }
        return surf;
    }
    const std::string& file = s.files[size_t(frame) % s.files.size()];
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    if (!rw) {
        error = "missing image file " + file;
        return nullptr;
    }
    SDL_Surface* surf = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    if (!surf) {
        error = "broken image file " + file + ": " + IMG_GetError();
        return nullptr;
    }
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surf);
    std::string why;
    if (conv && !CheckRaster(conv, w, h, s.name == "sBlank", why)) {
        error = "broken image file " + file + ": " + why;
        SDL_FreeSurface(conv);
        return nullptr;
    }
    return conv;
}

std::string FontPath(Font f) {
    const char* roots[] = {"/usr/share/fonts/", "/usr/local/share/fonts/"};
    for (const char* root : roots) {
        std::string p = std::string(root) + kFaces[int(f)].file;
        if (std::filesystem::exists(p)) return p;
    }
    return std::string("/usr/share/fonts/") + kFaces[int(f)].file;
}

TTF_Font* OpenFontFile(const std::string& path, int px, std::string& error) {
    // A font that is there but cannot be opened is unreadable, not missing
    // (and a pipe or a folder in its place is never opened at all).
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = errno == ENOENT ? "missing font file " + path + " (scripts/setup.sh installs the fonts)"
                                : "unreadable font file " + path + " (" + ErrnoText(errno) + ")";
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "unreadable font file " + path + " (not a regular file)";
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFont(path.c_str(), px);
    if (!font) error = "unreadable font file " + path + " (" + TTF_GetError() + ")";
    return font;
}

SdlRenderer::SdlRenderer(SDL_Renderer* r, double rasterScale) : r_(r), rasterScale_(rasterScale) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
}

SdlRenderer::~SdlRenderer() {
    for (auto& f : frames_) {
        for (auto* t : f.tex) if (t) SDL_DestroyTexture(t);
        for (auto* t : f.silhouette) if (t) SDL_DestroyTexture(t);
    }
    for (auto& [k, t] : textCache_) if (t.tex) SDL_DestroyTexture(t.tex);
    for (auto& [k, t] : nightCache_) SDL_DestroyTexture(t);
    for (auto& [k, t] : canvases_) SDL_DestroyTexture(t);
    for (auto& [k, f] : fonts_) TTF_CloseFont(f);
}

bool SdlRenderer::OpenFonts(std::string& error) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        error = std::string("cannot start the font renderer: ") + TTF_GetError();
        return false;
    }
    for (int f = 0; f < 4; ++f) {
        const int px = FacePixels(Font(f), 1);
        TTF_Font* font = OpenFontFile(FontPath(Font(f)), px, error);
        if (!font) return false;
        fonts_[{f, std::clamp(px, 4, 400)}] = font;
    }
    return true;
}

SdlRenderer::Frames& SdlRenderer::Load(int sprite) {
    if (int(frames_.size()) <= sprite) frames_.resize(size_t(Sprites().Count()) + 1);
    if (int(frames_.size()) <= sprite) frames_.resize(size_t(sprite) + 1);
    Frames& fr = frames_[size_t(sprite)];
    if (fr.loaded) return fr;
    fr.loaded = true;
    const SpriteInfo& s = Sprites().Get(sprite);
    // Very large images (the sky) stay at their nominal resolution.
    fr.scale = (s.w * s.h * rasterScale_ * rasterScale_ > 4.0e6) ? 1.0 : rasterScale_;
    for (int i = 0; i < s.frames; ++i) {
        std::string err;
        SDL_Surface* surf = RasterFrame(s, i, fr.scale, err);
        if (!surf) {
            if (loadError_.empty()) loadError_ = err.empty() ? "cannot rasterise " + s.name : err;
            fr.tex.push_back(nullptr);
            continue;
        }
        SDL_Texture* t = SDL_CreateTextureFromSurface(r_, surf);
        SDL_FreeSurface(surf);
        fr.tex.push_back(t);
    }
    fr.silhouette.assign(fr.tex.size(), nullptr);
    return fr;
}

bool SdlRenderer::Preload(std::string& error) {
    for (int i = 0; i < Sprites().Count(); ++i) Load(i);
    if (!loadError_.empty()) {
        error = loadError_;
        return false;
    }
    return true;
}

SDL_Texture* SdlRenderer::Silhouette(int sprite, int frame) {
    Frames& fr = Load(sprite);
    if (fr.tex.empty()) return nullptr;
    size_t i = size_t(frame) % fr.tex.size();
    if (fr.silhouette[i]) return fr.silhouette[i];
    std::string err;
    SDL_Surface* surf = RasterFrame(Sprites().Get(sprite), int(i), fr.scale, err);
    if (!surf) return nullptr;
    SDL_LockSurface(surf);
    auto* px = static_cast<uint8_t*>(surf->pixels);
    for (int y = 0; y < surf->h; ++y) {
        uint8_t* row = px + y * surf->pitch;
        for (int x = 0; x < surf->w; ++x) row[x * 4] = row[x * 4 + 1] = row[x * 4 + 2] = 255;
    }
    SDL_UnlockSurface(surf);
    fr.silhouette[i] = SDL_CreateTextureFromSurface(r_, surf);
    SDL_FreeSurface(surf);
    return fr.silhouette[i];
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

double SdlRenderer::Sx() const {
    if (target_) return 1.0;
    double ow = OutputWidth();
    return space_ == Space::World ? ow / viewW_ : ow / screenW_;
}
double SdlRenderer::Sy() const {
    if (target_) return 1.0;
    double oh = OutputHeight();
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
}

void SdlRenderer::EndFrame() {
    // Forget text that has not been drawn for a while.
    for (auto it = textCache_.begin(); it != textCache_.end();) {
        if (frameNo_ - it->second.lastUsed > 300) {
            if (it->second.tex) SDL_DestroyTexture(it->second.tex);
            it = textCache_.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlRenderer::Clear(Color c) {
    // The whole output goes dark, then the picture is placed in it with the
    // screen's shape; the viewport keeps every draw inside the picture (SDL
    // keeps it for the output while a canvas is drawn into).
    SDL_RenderSetViewport(r_, nullptr);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, kBars.r, kBars.g, kBars.b, 255);
    SDL_RenderClear(r_);
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(r_, &ow, &oh);
    picture_ = Letterbox(ow, oh, screenW_, screenH_);
    SDL_Rect vp{picture_.x, picture_.y, picture_.w, picture_.h};
    SDL_RenderSetViewport(r_, &vp);
    SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, 255);
    SDL_RenderFillRect(r_, nullptr);
}

void SdlRenderer::Sprite(int sprite, int frame, double x, double y, const DrawParams& p) {
    if (sprite < 0 || p.alpha <= 0) return;
    Frames& fr = Load(sprite);
    if (fr.tex.empty()) return;
    int n = int(fr.tex.size());
    int fi = ((frame % n) + n) % n;
    SDL_Texture* t = p.silhouette ? Silhouette(sprite, fi) : fr.tex[size_t(fi)];
    if (!t) return;
    const SpriteInfo& s = Sprites().Get(sprite);
    double kx = Sx(), ky = Sy();
    double ax = std::fabs(p.xscale), ay = std::fabs(p.yscale);
    double ox = (p.xscale < 0 ? s.w - s.xorig : s.xorig) * ax * kx;
    double oy = (p.yscale < 0 ? s.h - s.yorig : s.yorig) * ay * ky;
    SDL_FRect dst{float(Ox(x) - ox), float(Oy(y) - oy), float(s.w * ax * kx), float(s.h * ay * ky)};
    SDL_FPoint c{float(ox), float(oy)};
    int flip = (p.xscale < 0 ? SDL_FLIP_HORIZONTAL : 0) | (p.yscale < 0 ? SDL_FLIP_VERTICAL : 0);
    SDL_SetTextureBlendMode(t, Mode());
    SDL_SetTextureColorMod(t, p.tint.r, p.tint.g, p.tint.b);
    SDL_SetTextureAlphaMod(t, uint8_t(std::lround(mathx::Clamp(p.alpha, 0, 1) * 255)));
    SDL_RenderCopyExF(r_, t, nullptr, &dst, -p.angle, &c, SDL_RendererFlip(flip));
}

void SdlRenderer::SpriteStretched(int sprite, int frame, double x, double y, double w, double h,
                                  const DrawParams& p) {
    if (sprite < 0 || p.alpha <= 0) return;
    Frames& fr = Load(sprite);
    if (fr.tex.empty()) return;
    int n = int(fr.tex.size());
    int fi = ((frame % n) + n) % n;
    SDL_Texture* t = p.silhouette ? Silhouette(sprite, fi) : fr.tex[size_t(fi)];
    if (!t) return;
    double x1 = Ox(x), y1 = Oy(y), x2 = Ox(x + w), y2 = Oy(y + h);
    int flip = 0;
    if (x2 < x1) { std::swap(x1, x2); flip |= SDL_FLIP_HORIZONTAL; }
    if (y2 < y1) { std::swap(y1, y2); flip |= SDL_FLIP_VERTICAL; }
    SDL_FRect dst{float(x1), float(y1), float(x2 - x1), float(y2 - y1)};
    SDL_SetTextureBlendMode(t, Mode());
    SDL_SetTextureColorMod(t, p.tint.r, p.tint.g, p.tint.b);
    SDL_SetTextureAlphaMod(t, uint8_t(std::lround(mathx::Clamp(p.alpha, 0, 1) * 255)));
    SDL_RenderCopyExF(r_, t, nullptr, &dst, 0, nullptr, SDL_RendererFlip(flip));
}

void SdlRenderer::Rect(double x1, double y1, double x2, double y2, Color c, double alpha) {
    if (alpha <= 0) return;
    SDL_SetRenderDrawBlendMode(r_, Mode());
    SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, uint8_t(std::lround(mathx::Clamp(alpha, 0, 1) * 255)));
    double a = Ox(x1), b = Oy(y1), cc = Ox(x2), d = Oy(y2);
    SDL_FRect rect{float(std::min(a, cc)), float(std::min(b, d)), float(std::fabs(cc - a)),
                   float(std::fabs(d - b))};
    SDL_RenderFillRectF(r_, &rect);
}

void SdlRenderer::Geometry(const std::vector<SDL_Vertex>& v, const std::vector<int>& idx) {
    // Geometry is drawn with the blend mode of the texture slot; with no
    // texture the renderer's draw blend mode applies.
    SDL_SetRenderDrawBlendMode(r_, Mode());
    SDL_RenderGeometry(r_, nullptr, v.data(), int(v.size()), idx.data(), int(idx.size()));
}

void SdlRenderer::Fan(const std::vector<Point>& pts, Color c, double alpha) {
    if (pts.size() < 3 || alpha <= 0) return;
    SDL_Color col{c.r, c.g, c.b, uint8_t(std::lround(mathx::Clamp(alpha, 0, 1) * 255))};
    std::vector<SDL_Vertex> v;
    for (auto& p : pts) v.push_back({{float(Ox(p.x)), float(Oy(p.y))}, col, {0, 0}});
    std::vector<int> idx;
    for (size_t i = 1; i + 1 < pts.size(); ++i) {
        idx.push_back(0);
        idx.push_back(int(i));
        idx.push_back(int(i + 1));
    }
    Geometry(v, idx);
}

void SdlRenderer::Circle(double x, double y, double r, Color c, double alpha) {
    std::vector<Point> pts{{x, y}};
    for (int i = 0; i <= 48; ++i)
        pts.push_back({x + mathx::LengthdirX(r, i * 7.5), y + mathx::LengthdirY(r, i * 7.5)});
    Fan(pts, c, alpha);
}

void SdlRenderer::Ring(double x, double y, double ro, double ri, double a0, double a1, Color c,
                       double alpha) {
    if (alpha <= 0 || a1 <= a0) return;
    SDL_Color col{c.r, c.g, c.b, uint8_t(std::lround(mathx::Clamp(alpha, 0, 1) * 255))};
    int steps = std::max(1, int(std::ceil((a1 - a0) / 6.0)));
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    for (int i = 0; i <= steps; ++i) {
        double a = a0 + (a1 - a0) * i / steps;
        v.push_back({{float(Ox(x + mathx::LengthdirX(ro, a))), float(Oy(y + mathx::LengthdirY(ro, a)))}, col, {0, 0}});
        v.push_back({{float(Ox(x + mathx::LengthdirX(ri, a))), float(Oy(y + mathx::LengthdirY(ri, a)))}, col, {0, 0}});
        if (i > 0) {
            int k = 2 * i;
            idx.insert(idx.end(), {k - 2, k - 1, k, k - 1, k + 1, k});
        }
    }
    Geometry(v, idx);
}

TTF_Font* SdlRenderer::FontAt(Font f, int px) {
    px = std::clamp(px, 4, 400);
    auto key = std::make_pair(int(f), px);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(FontPath(f).c_str(), px);
    fonts_[key] = font;
    return font;
}

SdlRenderer::TextTex& SdlRenderer::LineTexture(Font f, int px, const std::string& line) {
    std::string key = std::to_string(int(f)) + ":" + std::to_string(px) + ":" + line;
    TextTex& tt = textCache_[key];
    tt.lastUsed = frameNo_;
    if (tt.tex || line.empty()) return tt;
    TTF_Font* font = FontAt(f, px);
    if (!font) return tt;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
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
        std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        int w = 0, h = 0;
        if (!line.empty()) TTF_SizeUTF8(font, line.c_str(), &w, &h);
        widest = std::max(widest, w);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return widest / k;
}

void SdlRenderer::Text(double x, double y, const std::string& text, const TextParams& p) {
    if (p.alpha <= 0 || text.empty()) return;
    double k = Sx();
    int px = FacePixels(p.font, k * p.scale);
    TTF_Font* font = FontAt(p.font, px);
    if (!font) return;
    // Break into lines: at line breaks, and at spaces to fit the wrap width.
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (p.wrap > 0) {
            std::string cur;
            size_t i = 0;
            while (i <= para.size()) {
                size_t sp = para.find(' ', i);
                std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
                std::string trial = cur.empty() ? word : cur + " " + word;
                int tw = 0, th = 0;
                TTF_SizeUTF8(font, trial.c_str(), &tw, &th);
                if (tw > p.wrap * k && !cur.empty()) {
                    lines.push_back(cur);
                    cur = word;
                } else {
                    cur = trial;
                }
                if (sp == std::string::npos) break;
                i = sp + 1;
            }
            lines.push_back(cur);
        } else {
            lines.push_back(para);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    double lh = p.linesep > 0 ? p.linesep * k : TTF_FontLineSkip(font);
    double total = lh * double(lines.size());
    double top = Oy(y);
    if (p.valign == VAlign::Middle) top -= total / 2;
    if (p.valign == VAlign::Bottom) top -= total;
    double ox = Ox(x);
    for (size_t i = 0; i < lines.size(); ++i) {
        TextTex& tt = LineTexture(p.font, px, lines[i]);
        if (!tt.tex) continue;
        double lx = ox;
        if (p.halign == HAlign::Center) lx -= tt.w / 2.0;
        if (p.halign == HAlign::Right) lx -= tt.w;
        SDL_FRect dst{float(std::round(lx)), float(std::round(top + lh * double(i))), float(tt.w), float(tt.h)};
        SDL_SetTextureBlendMode(tt.tex, Mode());
        if (p.shadow) {
            double off = std::max(1.0, std::round(2 * k));
            SDL_FRect sh{dst.x + float(off), dst.y + float(off), dst.w, dst.h};
            SDL_SetTextureColorMod(tt.tex, kTextRim.r, kTextRim.g, kTextRim.b);
            SDL_SetTextureAlphaMod(tt.tex, uint8_t(std::lround(mathx::Clamp(p.alpha * 0.8, 0, 1) * 255)));
            SDL_RenderCopyF(r_, tt.tex, nullptr, &sh);
        }
        if (p.outline > 0) {
            // The rim: the line drawn in the rim's colour at eight places around it.
            const float o = float(std::max(1.0, std::round(p.outline * k)));
            SDL_SetTextureColorMod(tt.tex, p.outlineColor.r, p.outlineColor.g, p.outlineColor.b);
            const double rimAlpha = p.outlineAlpha < 0 ? p.alpha : p.outlineAlpha;
            SDL_SetTextureAlphaMod(tt.tex, uint8_t(std::lround(mathx::Clamp(rimAlpha, 0, 1) * 255)));
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy) {
                    if (dx == 0 && dy == 0) continue;
                    SDL_FRect rim{dst.x + o * float(dx), dst.y + o * float(dy), dst.w, dst.h};
                    SDL_RenderCopyF(r_, tt.tex, nullptr, &rim);
                }
        }
        SDL_SetTextureColorMod(tt.tex, p.color.r, p.color.g, p.color.b);
        SDL_SetTextureAlphaMod(tt.tex, uint8_t(std::lround(mathx::Clamp(p.alpha, 0, 1) * 255)));
        SDL_RenderCopyF(r_, tt.tex, nullptr, &dst);
    }
}

void SdlRenderer::MultiplyInverse(int sprite, int frame, double x, double y, double w, double h,
                                  double level) {
    if (level <= 0 || sprite < 0) return;
    int q = int(std::lround(mathx::Clamp(level, 0, 1) * 255));
    auto key = std::make_tuple(sprite, frame, q);
    SDL_Texture* t = nullptr;
    auto it = nightCache_.find(key);
    if (it != nightCache_.end()) {
        t = it->second;
    } else {
        for (auto jt = nightCache_.begin(); jt != nightCache_.end();) {
            if (std::get<0>(jt->first) == sprite) { SDL_DestroyTexture(jt->second); jt = nightCache_.erase(jt); }
            else ++jt;
        }
        std::string err;
        SDL_Surface* surf = RasterFrame(Sprites().Get(sprite), frame, 1.0, err);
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
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_MOD);
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_FRect dst{float(Ox(x)), float(Oy(y)), float(w * Sx()), float(h * Sy())};
    SDL_RenderCopyF(r_, t, nullptr, &dst);
}

int SdlRenderer::CanvasCreate(int w, int h) {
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
    auto it = canvases_.find(canvas);
    target_ = it == canvases_.end() ? nullptr : it->second;
    SDL_SetRenderTarget(r_, target_);
}

void SdlRenderer::CanvasDraw(int canvas, double x, double y, double alpha) {
    auto it = canvases_.find(canvas);
    if (it == canvases_.end()) return;
    int w = 0, h = 0;
    SDL_QueryTexture(it->second, nullptr, nullptr, &w, &h);
    SDL_FRect dst{float(Ox(x)), float(Oy(y)), float(w * Sx()), float(h * Sy())};
    SDL_SetTextureAlphaMod(it->second, uint8_t(std::lround(mathx::Clamp(alpha, 0, 1) * 255)));
    SDL_RenderCopyF(r_, it->second, nullptr, &dst);
}

void SdlRenderer::CanvasFree(int canvas) {
    auto it = canvases_.find(canvas);
    if (it == canvases_.end()) return;
    if (target_ == it->second) CanvasTarget(-1);
    SDL_DestroyTexture(it->second);
    canvases_.erase(it);
}

bool SdlRenderer::SavePng(const std::string& path) {
    // The whole output, bars and all: a screenshot always has the output's size.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r_, &w, &h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    SDL_Rect vp;
    SDL_RenderGetViewport(r_, &vp);
    SDL_RenderSetViewport(r_, nullptr);
    bool ok = SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0 &&
              IMG_SavePNG(s, path.c_str()) == 0;
    SDL_RenderSetViewport(r_, &vp);
    SDL_FreeSurface(s);
    return ok;
}
