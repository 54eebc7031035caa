#include "platform/raster.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/file_read.h"
#include "core/sprites.h"

namespace {
// Margins are cut only where it pays: frames of this many pixels or more
// whose visible part is at most this share of the whole.
constexpr long kTrimMinPixels = 128 * 128;
constexpr double kTrimMaxShare = 0.8;
// Frames this large are cut into cells of this size (texture pixels), and
// drawn as cells of texture only where they are neither clear nor even
// bands of colour, when those cells are at most this share of the frame.
constexpr long kPartsMinPixels = 512 * 512;
constexpr int kCell = 32;
constexpr double kPartsMaxShare = 0.95;
// A cell is a band of colour when what every pixel it reads adds to the
// picture is within this many levels (of 255) of what the band adds there:
// the rasteriser paints gradients in steps of a level or two, which the band
// draws smoothly instead.
constexpr double kShadeLevels = 2.5;
// Where GL frames of this many pixels or more are opaque is found in cells
// of this size (texture pixels): what they hide under them is not drawn.
constexpr long kSolidMinPixels = 64 * 64;
constexpr int kSolidCell = 16;

SDL_Surface* Placeholder(int w, int h, Uint32 format) {
    // A clearly marked stand-in: a violet box with a cross.
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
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

// The smallest rectangle holding every pixel that is not fully clear, and
// whether every pixel is fully opaque.
void Coverage(const SDL_Surface* s, SDL_Rect& box, bool& opaque) {
    int l = s->w, t = s->h, r = -1, b = -1;
    opaque = true;
    for (int y = 0; y < s->h; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        int first = -1, last = -1;
        for (int x = 0; x < s->w; ++x) {
            uint8_t a = row[x * 4 + 3];
            if (a != 255) opaque = false;
            if (a == 0) continue;
            if (first < 0) first = x;
            last = x;
        }
        if (first < 0) continue;
        l = std::min(l, first);
        r = std::max(r, last);
        t = std::min(t, y);
        b = y;
    }
    box = r < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{l, t, r - l + 1, b - t + 1};
}

// The rectangles of cells (`cell` pixels a side) that `use` marks, joined
// along each row of cells.
std::vector<SDL_Rect> JoinCells(const std::vector<char>& use, int cols, int rows, int w, int h, int cell = kCell) {
    std::vector<SDL_Rect> out;
    for (int cy = 0; cy < rows; ++cy) {
        for (int cx = 0; cx < cols;) {
            if (!use[size_t(cy) * size_t(cols) + size_t(cx)]) { ++cx; continue; }
            int end = cx;
            while (end < cols && use[size_t(cy) * size_t(cols) + size_t(end)]) ++end;
            SDL_Rect r{cx * cell, cy * cell, 0, 0};
            r.w = std::min(w, end * cell) - r.x;
            r.h = std::min(h, (cy + 1) * cell) - r.y;
            out.push_back(r);
            cx = end;
        }
    }
    return out;
}

// A large frame (pixels in BGRA order) cut into cells: those whose pixels
// are all clear are left out, those whose colour and opacity change only
// from their top edge to their bottom edge, evenly, become bands of colour,
// the rest cells of texture. Smooth scaling reads the rows either side of
// an edge, so an edge's colour is their mean (what the scaled texture shows
// there), and each cell is checked against the colour drawn between its
// edges pixel by pixel, the pixels one beyond its edges too. Returns false,
// leaving both empty, when the cells of texture would be most of the frame.
bool Cells(const SDL_Surface* s, std::vector<SDL_Rect>& parts, std::vector<Shade>& shades) {
    const int w = s->w, h = s->h;
    const int cols = (w + kCell - 1) / kCell, rows = (h + kCell - 1) / kCell;
    auto px = [&](int x, int y) {  // clamped to the edge, as the texture is sampled
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        return static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch) + size_t(x) * 4;
    };
    auto edge = [&](int x, int y) {  // the colour on the line between rows y - 1 and y
        const uint8_t *a = px(x, y - 1), *b = px(x, y);
        return SDL_Color{uint8_t((a[2] + b[2] + 1) / 2), uint8_t((a[1] + b[1] + 1) / 2),
                         uint8_t((a[0] + b[0] + 1) / 2), uint8_t((a[3] + b[3] + 1) / 2)};
    };
    enum Kind : char { kClear, kEven, kTextured };
    std::vector<char> kind(size_t(cols) * size_t(rows), kClear);
    std::vector<Shade> cell(size_t(cols) * size_t(rows));
    long texturedArea = 0;
    for (int cy = 0; cy < rows; ++cy) {
        const int y0 = cy * kCell, y1 = std::min(h, y0 + kCell);
        const int ya = std::max(0, y0 - 1), yb = std::min(h - 1, y1);
        for (int cx = 0; cx < cols; ++cx) {
            const int x0 = cx * kCell, x1 = std::min(w, x0 + kCell);
            const int xa = std::max(0, x0 - 1), xb = std::min(w - 1, x1);
            const SDL_Color top = edge(x0, y0), bottom = edge(x0, y1);
            // In the pixels' byte order.
            const double from[4] = {double(top.b), double(top.g), double(top.r), double(top.a)};
            const double by[4] = {double(bottom.b) - top.b, double(bottom.g) - top.g, double(bottom.r) - top.r,
                                  double(bottom.a) - top.a};
            bool clear = true, even = true;
            for (int y = ya; (clear || even) && y <= yb; ++y) {
                const double k = (y + 0.5 - y0) / (y1 - y0);
                // What a pixel of this row may add to the picture, per
                // channel: its colour times its opacity (in 255ths of a
                // level), and its opacity. A faint pixel's colour counts
                // for little: the rasteriser's colours there are rough.
                const double alpha = from[3] + by[3] * k;
                int lo[4], hi[4];
                for (int c = 0; c < 3; ++c) {
                    const double adds = (from[c] + by[c] * k) * alpha / 255;
                    lo[c] = int(std::ceil((adds - kShadeLevels) * 255));
                    hi[c] = int(std::floor((adds + kShadeLevels) * 255));
                }
                lo[3] = int(std::ceil(alpha - kShadeLevels));
                hi[3] = int(std::floor(alpha + kShadeLevels));
                const uint8_t* p = px(xa, y);
                for (int x = xa; x <= xb && (clear || even); ++x, p += 4) {
                    clear = clear && p[3] == 0;
                    even = even && p[3] >= lo[3] && p[3] <= hi[3];
                    for (int c = 0; c < 3; ++c) {
                        const int adds = p[c] * p[3];
                        even = even && adds >= lo[c] && adds <= hi[c];
                    }
                }
            }
            const size_t i = size_t(cy) * size_t(cols) + size_t(cx);
            cell[i] = {{x0, y0, x1 - x0, y1 - y0}, top, bottom};
            kind[i] = clear ? kClear : even ? kEven : kTextured;
            if (kind[i] == kTextured) texturedArea += long(x1 - x0) * (y1 - y0);
        }
    }
    if (double(texturedArea) > kPartsMaxShare * double(w) * h) return false;
    // Neighbouring even cells of one colour make one band.
    auto same = [](SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
    std::vector<char> textured(kind.size(), 0);
    for (int cy = 0; cy < rows; ++cy) {
        for (int cx = 0; cx < cols;) {
            const size_t i = size_t(cy) * size_t(cols) + size_t(cx);
            textured[i] = kind[i] == kTextured;
            if (kind[i] != kEven) { ++cx; continue; }
            Shade band = cell[i];
            int end = cx + 1;
            for (; end < cols; ++end) {
                const size_t j = size_t(cy) * size_t(cols) + size_t(end);
                if (kind[j] != kEven || !same(cell[j].top, band.top) || !same(cell[j].bottom, band.bottom)) break;
                band.r.w += cell[j].r.w;
            }
            shades.push_back(band);
            cx = end;
        }
    }
    parts = JoinCells(textured, cols, rows, w, h);
    return true;
}

// The rectangles of cells where the frame is opaque, each cell checked with
// the pixels one beyond its edges (smooth scaling reads them), joined along
// rows of cells and then down, where a row's rectangle matches the one above.
std::vector<SDL_Rect> SolidCells(const SDL_Surface* s) {
    const int w = s->w, h = s->h;
    const int cols = (w + kSolidCell - 1) / kSolidCell, rows = (h + kSolidCell - 1) / kSolidCell;
    std::vector<char> solid(size_t(cols) * size_t(rows), 0);
    // A row of pixels is opaque from x0 to x1 when no pixel between is less.
    std::vector<int> nextSeeThrough(size_t(w) + 1);
    for (int cy = 0; cy < rows; ++cy) {
        const int ya = std::max(0, cy * kSolidCell - 1), yb = std::min(h - 1, (cy + 1) * kSolidCell);
        char* rowSolid = solid.data() + size_t(cy) * size_t(cols);
        std::fill(rowSolid, rowSolid + cols, char(1));
        for (int y = ya; y <= yb; ++y) {
            const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
            nextSeeThrough[size_t(w)] = w;
            for (int x = w - 1; x >= 0; --x) nextSeeThrough[size_t(x)] = row[x * 4 + 3] == 255 ? nextSeeThrough[size_t(x) + 1] : x;
            for (int cx = 0; cx < cols; ++cx) {
                const int xa = std::max(0, cx * kSolidCell - 1), xb = std::min(w - 1, (cx + 1) * kSolidCell);
                if (nextSeeThrough[size_t(xa)] <= xb) rowSolid[cx] = 0;
            }
        }
    }
    // Rows of cells joined, then each joined to the one below where they match.
    std::vector<SDL_Rect> out;
    for (const SDL_Rect& r : JoinCells(solid, cols, rows, w, h, kSolidCell)) {
        bool joined = false;
        for (SDL_Rect& above : out) {
            if (above.x == r.x && above.w == r.w && above.y + above.h == r.y) {
                above.h += r.h;
                joined = true;
                break;
            }
        }
        if (!joined) out.push_back(r);
    }
    return out;
}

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

Raster RasterFrame(const SpriteInfo& s, int frame, double scale, bool trim, std::string& error) {
    // Frames for the GL renderer come in its own layout, uploaded as they
    // are; the software renderer's stay RGBA, whose blending it rounds as
    // it always has.
    const Uint32 format = trim ? SDL_PIXELFORMAT_BGRA32 : SDL_PIXELFORMAT_RGBA32;
    Raster out;
    int w = std::max(1, int(std::lround(s.w * scale)));
    int h = std::max(1, int(std::lround(s.h * scale)));
    out.fullW = w;
    out.fullH = h;
    if (s.placeholder || s.files.empty()) {
        out.surface = Placeholder(w, h, format);
        return out;
    }
    const std::string& file = s.files[size_t(frame) % s.files.size()];
    FileRead svg = ReadRegularFile(file, kMaxImageBytes);
    if (!svg.Ok()) {
        error = svg.Missing() ? "missing image file " + file : "unreadable image file " + file + " (" + svg.error + ")";
        return out;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(svg.text.data(), int(svg.text.size()));
    SDL_Surface* surf = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!surf) {
        error = "broken image file " + file + ": " + IMG_GetError();
        return out;
    }
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(surf, format, 0);
    SDL_FreeSurface(surf);
    if (!conv) {
        error = "cannot convert image file " + file + ": " + SDL_GetError();
        return out;
    }
    std::string why;
    if (!CheckRaster(conv, w, h, s.name == "sBlank", why)) {
        error = "broken image file " + file + ": " + why;
        SDL_FreeSurface(conv);
        return out;
    }
    // The rasteriser may round the size its own way: the frame is what it gave.
    w = out.fullW = conv->w;
    h = out.fullH = conv->h;
    out.surface = conv;
    SDL_Rect box;
    Coverage(conv, box, out.opaque);
    if (trim && long(w) * h >= kSolidMinPixels && box.w > 0) out.solid = SolidCells(conv);
    if (!trim || long(w) * h < kTrimMinPixels || box.w == 0) return out;
    if (long(w) * h >= kPartsMinPixels && Cells(conv, out.parts, out.shades)) return out;
    SDL_Rect keep{std::max(0, box.x - 1), std::max(0, box.y - 1), 0, 0};
    keep.w = std::min(w, box.x + box.w + 1) - keep.x;
    keep.h = std::min(h, box.y + box.h + 1) - keep.y;
    if (double(keep.w) * keep.h > kTrimMaxShare * double(w) * h) return out;
    SDL_Surface* part = SDL_CreateRGBSurfaceWithFormat(0, keep.w, keep.h, 32, format);
    if (!part) return out;
    for (int y = 0; y < keep.h; ++y)
        std::copy_n(static_cast<const uint8_t*>(conv->pixels) + (keep.y + y) * conv->pitch + keep.x * 4,
                    size_t(keep.w) * 4, static_cast<uint8_t*>(part->pixels) + y * part->pitch);
    SDL_FreeSurface(conv);
    out.surface = part;
    out.x = keep.x;
    out.y = keep.y;
    // Now in the part's pixels: the part keeps a clear pixel all round, so
    // no solid cell lay in what was cut.
    for (SDL_Rect& r : out.solid) {
        r.x -= keep.x;
        r.y -= keep.y;
    }
    return out;
}

void MakeSilhouette(SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
        uint8_t* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) row[x * 4] = row[x * 4 + 1] = row[x * 4 + 2] = 255;
    }
}
