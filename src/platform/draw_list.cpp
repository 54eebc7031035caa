#include "platform/draw_list.h"

#include <algorithm>
#include <cmath>

namespace {
// Room made at once for a busy frame's draws, so that steady frames
// allocate nothing: a frame of the final fight holds about 200 draws and
// 6,000 vertices.
constexpr size_t kDrawsRoom = 2048, kVertsRoom = 32768, kCoversRoom = 4096, kPiecesRoom = 1024;
}  // namespace

DrawList::DrawList() {
    cmds_.reserve(kDrawsRoom);
    verts_.reserve(kVertsRoom);
    idx_.reserve(kVertsRoom * 3 / 2);
    outVerts_.reserve(kVertsRoom);
    outIdx_.reserve(kVertsRoom * 3 / 2);
    covers_.reserve(kCoversRoom);
    pieces_.reserve(kPiecesRoom);
}

void DrawList::Added(SDL_Renderer* r) {
    if (holdBack_) return;
    Issue(r, cmds_.back());
    cmds_.clear();
    verts_.clear();
    idx_.clear();
    covers_.clear();
}

void DrawList::Copy(SDL_Renderer* r, SDL_Texture* tex, SDL_BlendMode mode, SDL_Color mod, const SDL_FRect& dst,
                    double angle, const SDL_FPoint* centre, SDL_RendererFlip flip) {
    AddCopy(r, tex, mode, mod, dst, angle, centre, flip, true);
}

void DrawList::AddCopy(SDL_Renderer* r, SDL_Texture* tex, SDL_BlendMode mode, SDL_Color mod, const SDL_FRect& dst,
                       double angle, const SDL_FPoint* centre, SDL_RendererFlip flip, bool ex) {
    Cmd c{};
    c.kind = Kind::Copy;
    c.tex = tex;
    c.mode = mode;
    c.color = mod;
    c.dst = dst;
    c.angle = angle;
    c.centred = centre != nullptr;
    if (centre) c.centre = *centre;
    c.flip = flip;
    c.ex = ex;
    c.c0 = c.c1 = uint32_t(covers_.size());
    cmds_.push_back(c);
    Added(r);
}

void DrawList::PlainCopy(SDL_Renderer* r, SDL_Texture* tex, SDL_BlendMode mode, SDL_Color mod, const SDL_FRect& dst) {
    AddCopy(r, tex, mode, mod, dst, 0, nullptr, SDL_FLIP_NONE, false);
}

void DrawList::BeginQuads(SDL_Texture* tex, SDL_BlendMode mode) {
    Cmd c{};
    c.kind = Kind::Quads;
    c.tex = tex;
    c.mode = mode;
    c.v0 = c.v1 = uint32_t(verts_.size());
    c.i0 = c.i1 = uint32_t(idx_.size());
    c.c0 = c.c1 = uint32_t(covers_.size());
    cmds_.push_back(c);
}

void DrawList::Quad(const SDL_FRect& d, SDL_Color top, SDL_Color bottom, SDL_FPoint uv0, SDL_FPoint uv1) {
    Cmd& c = cmds_.back();
    const int k = int(verts_.size() - c.v0);
    verts_.push_back({{d.x, d.y}, top, uv0});
    verts_.push_back({{d.x + d.w, d.y}, top, {uv1.x, uv0.y}});
    verts_.push_back({{d.x, d.y + d.h}, bottom, {uv0.x, uv1.y}});
    verts_.push_back({{d.x + d.w, d.y + d.h}, bottom, uv1});
    idx_.insert(idx_.end(), {k, k + 1, k + 2, k + 1, k + 3, k + 2});
    c.v1 = uint32_t(verts_.size());
    c.i1 = uint32_t(idx_.size());
}

void DrawList::EndQuads(SDL_Renderer* r) {
    if (cmds_.back().i1 == cmds_.back().i0) {
        cmds_.pop_back();
        return;
    }
    Added(r);
}

void DrawList::Mesh(SDL_Renderer* r, SDL_BlendMode mode, const std::vector<SDL_Vertex>& verts,
                    const std::vector<int>& idx) {
    if (verts.empty() || idx.empty()) return;
    Cmd c{};
    c.kind = Kind::Mesh;
    c.mode = mode;
    c.v0 = uint32_t(verts_.size());
    c.i0 = uint32_t(idx_.size());
    verts_.insert(verts_.end(), verts.begin(), verts.end());
    idx_.insert(idx_.end(), idx.begin(), idx.end());
    c.v1 = uint32_t(verts_.size());
    c.i1 = uint32_t(idx_.size());
    float l = verts[0].position.x, t = verts[0].position.y, rr = l, b = t;
    for (const SDL_Vertex& v : verts) {
        l = std::min(l, v.position.x);
        rr = std::max(rr, v.position.x);
        t = std::min(t, v.position.y);
        b = std::max(b, v.position.y);
    }
    c.dst = {l, t, rr - l, b - t};
    c.c0 = c.c1 = uint32_t(covers_.size());
    cmds_.push_back(c);
    Added(r);
}

void DrawList::Fill(SDL_Renderer* r, SDL_BlendMode mode, SDL_Color col, const SDL_FRect* rect) {
    Cmd c{};
    c.kind = rect ? Kind::Fill : Kind::FillAll;
    c.mode = mode;
    c.color = col;
    if (rect) c.dst = *rect;
    c.c0 = c.c1 = uint32_t(covers_.size());
    cmds_.push_back(c);
    Added(r);
}

void DrawList::Covers(size_t first, const SDL_FRect& r) {
    if (!holdBack_ || first >= cmds_.size()) return;
    // Kept with the draw's first, right after the covers of every earlier
    // draw (a draw says what it covers before the next is made; one that
    // comes late is not counted, which only draws more).
    Cmd& c = cmds_[first];
    if (c.c1 != uint32_t(covers_.size())) return;
    covers_.push_back(r);
    c.c1 = uint32_t(covers_.size());
}

namespace {
// Within this much of a whole pixel or texel, a place counts as whole: far
// below what 8-bit sampling weights can tell.
constexpr float kWhole = 1.0f / 1024;
bool Whole(float v) { return std::fabs(v - std::round(v)) <= kWhole; }
}  // namespace

bool DrawList::OneToOne(const Cmd& c) const {
    int tw = 0, th = 0;
    if (!c.tex || SDL_QueryTexture(c.tex, nullptr, nullptr, &tw, &th) != 0) return false;
    // Quads as Quad and the pieces make them: the first corner is the top
    // left, the fourth the bottom right, the texture mapped straight between.
    auto quads = [&](const std::vector<SDL_Vertex>& v, uint32_t v0, uint32_t v1) {
        if (v1 == v0 || (v1 - v0) % 4) return false;
        for (uint32_t k = v0; k < v1; k += 4) {
            const SDL_Vertex &a = v[k], &z = v[k + 3];
            const float u0 = a.tex_coord.x * float(tw), u1 = z.tex_coord.x * float(tw);
            const float t0 = a.tex_coord.y * float(th), t1 = z.tex_coord.y * float(th);
            if (!Whole(a.position.x) || !Whole(a.position.y) || !Whole(u0) || !Whole(t0)) return false;
            if (std::fabs(std::fabs(u1 - u0) - (z.position.x - a.position.x)) > kWhole ||
                std::fabs(std::fabs(t1 - t0) - (z.position.y - a.position.y)) > kWhole)
                return false;
        }
        return true;
    };
    if (c.cut) return quads(outVerts_, c.o0, c.o1);
    switch (c.kind) {
        case Kind::Quads: return quads(verts_, c.v0, c.v1);
        case Kind::Copy:
            return c.angle == 0 && Whole(c.dst.x) && Whole(c.dst.y) && std::fabs(c.dst.w - float(tw)) <= kWhole &&
                   std::fabs(c.dst.h - float(th)) <= kWhole;
        default: return false;
    }
}

void DrawList::ChooseSampling(SDL_Renderer* r, const Cmd& c) {
    if (!holdBack_ || !c.tex) return;
    const bool exact = exact_ && OneToOne(c);
    const SDL_ScaleMode want = exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
    SDL_ScaleMode now = SDL_ScaleModeLinear;
    SDL_GetTextureScaleMode(c.tex, &now);
    if (now != want) {
        // SDL sets a texture's sampling at once, not in its queue: what is
        // queued keeps the sampling it was made with only if it goes first.
        // (The texture is bound on the way, and SDL's next draw, this one, is
        // of it: SDL's idea of what is bound stays true.)
        SDL_RenderFlush(r);
        SDL_SetTextureScaleMode(c.tex, want);
    }
    if (exact) ++exactDrawn_;
}

void DrawList::Issue(SDL_Renderer* r, const Cmd& c) {
    ChooseSampling(r, c);
    // Geometry is drawn with the blend mode of the texture slot; with no
    // texture the renderer's draw blend mode applies.
    auto geometry = [&](const std::vector<SDL_Vertex>& v, uint32_t v0, uint32_t v1, const std::vector<int>& idx,
                        uint32_t i0, uint32_t i1) {
        if (c.tex) SDL_SetTextureBlendMode(c.tex, c.mode);
        else SDL_SetRenderDrawBlendMode(r, c.mode);
        if (SDL_RenderGeometry(r, c.tex, v.data() + v0, int(v1 - v0), idx.data() + i0, int(i1 - i0)) != 0) ++failed_;
    };
    if (c.cut) {
        ++cut_;
        // What is left of it, as quads of its texture in its colours.
        geometry(outVerts_, c.o0, c.o1, outIdx_, c.oi0, c.oi1);
        return;
    }
    switch (c.kind) {
        case Kind::Copy:
            SDL_SetTextureBlendMode(c.tex, c.mode);
            SDL_SetTextureColorMod(c.tex, c.color.r, c.color.g, c.color.b);
            SDL_SetTextureAlphaMod(c.tex, c.color.a);
            if ((c.ex ? SDL_RenderCopyExF(r, c.tex, nullptr, &c.dst, c.angle, c.centred ? &c.centre : nullptr, c.flip)
                      : SDL_RenderCopyF(r, c.tex, nullptr, &c.dst)) != 0)
                ++failed_;
            return;
        case Kind::Quads:
        case Kind::Mesh:
            geometry(verts_, c.v0, c.v1, idx_, c.i0, c.i1);
            return;
        case Kind::Fill:
        case Kind::FillAll:
            SDL_SetRenderDrawBlendMode(r, c.mode);
            SDL_SetRenderDrawColor(r, c.color.r, c.color.g, c.color.b, c.color.a);
            if ((c.kind == Kind::Fill ? SDL_RenderFillRectF(r, &c.dst) : SDL_RenderFillRect(r, nullptr)) != 0) ++failed_;
            return;
    }
}

void DrawList::ClearCover(int w, int h) {
    picW_ = std::max(0, w);
    picH_ = std::max(0, h);
    cellsW_ = (picW_ + kCell - 1) / kCell;
    cellsH_ = (picH_ + kCell - 1) / kCell;
    words_ = (cellsW_ + 63) / 64;
    covered_.assign(size_t(words_) * size_t(cellsH_), 0);
}

void DrawList::MarkCovered(const SDL_FRect& r) {
    // The pixels whose centres lie inside are painted (one whose centre is
    // on the edge may go either way, so it does not count). Only cells
    // wholly inside count.
    int x0 = int(std::floor(r.x - 0.5f)) + 1, x1 = int(std::ceil(r.x + r.w - 0.5f));  // pixels [x0, x1)
    int y0 = int(std::floor(r.y - 0.5f)) + 1, y1 = int(std::ceil(r.y + r.h - 0.5f));
    // Past the picture's edges nothing is drawn: covering up to an edge
    // covers the cell across it, whose outside part is never seen.
    if (x0 <= 0) x0 = 0;
    if (y0 <= 0) y0 = 0;
    if (x1 >= picW_) x1 = cellsW_ * kCell;
    if (y1 >= picH_) y1 = cellsH_ * kCell;
    const int cx0 = (x0 + kCell - 1) / kCell, cx1 = std::min(cellsW_, x1 / kCell);  // cells [cx0, cx1)
    const int cy0 = (y0 + kCell - 1) / kCell, cy1 = std::min(cellsH_, y1 / kCell);
    for (int cy = cy0; cy < cy1; ++cy) {
        uint64_t* row = covered_.data() + size_t(cy) * size_t(words_);
        for (int cx = cx0; cx < cx1; ++cx) row[cx >> 6] |= uint64_t(1) << (cx & 63);
    }
}

namespace {
// Bits [from, from + 64) of a row of bits (zero past its end).
uint64_t BitsAt(const uint64_t* row, int words, int from) {
    const int w = from >> 6, b = from & 63;
    uint64_t v = w < words ? row[w] >> b : 0;
    if (b && w + 1 < words) v |= row[w + 1] << (64 - b);
    return v;
}
constexpr int kMaxWords = 8;  // words of cells a row of a draw may span: 512 cells, wider than any picture
constexpr double kPiecePixels = 400;  // the cost of one more quad, as pixels filled (Mesa's software GL)
}  // namespace

DrawList::Seen DrawList::Uncovered(float l, float t, float r, float b) {
    pieces_.clear();
    // Every pixel a draw over [l, r) x [t, b) may touch, clipped to the picture.
    const int x0 = std::max(0, int(std::floor(l))), x1 = std::min(picW_, int(std::ceil(r)));
    const int y0 = std::max(0, int(std::floor(t))), y1 = std::min(picH_, int(std::ceil(b)));
    if (x0 >= x1 || y0 >= y1) return Seen::None;
    const int cx0 = x0 / kCell, cx1 = (x1 - 1) / kCell;  // cells [cx0, cx1]
    const int cy0 = y0 / kCell, cy1 = (y1 - 1) / kCell;
    const int n = cx1 - cx0 + 1, words = (n + 63) / 64;
    if (words > kMaxWords) return Seen::All;
    // Per row of cells, the cells not covered; rows alike make one stretch.
    uint64_t open[kMaxWords], prev[kMaxWords] = {};
    bool anyCovered = false, anyOpen = false;
    int stretchFrom = cy0;
    auto emit = [&](const uint64_t* bits, int rowFrom, int rowTo) {  // rows [rowFrom, rowTo]
        const float pt = rowFrom == cy0 ? t : float(rowFrom * kCell);
        const float pb = rowTo == cy1 ? b : float((rowTo + 1) * kCell);
        for (int j = 0; j < n;) {
            if (!((bits[j >> 6] >> (j & 63)) & 1)) { ++j; continue; }
            int k = j;
            while (k < n && ((bits[k >> 6] >> (k & 63)) & 1)) ++k;
            const float pl = j == 0 ? l : float((cx0 + j) * kCell);
            const float pr = k == n ? r : float((cx0 + k) * kCell);
            pieces_.push_back({pl, pt, pr - pl, pb - pt});
            j = k;
        }
    };
    for (int cy = cy0; cy <= cy1; ++cy) {
        const uint64_t* row = covered_.data() + size_t(cy) * size_t(words_);
        bool rowOpen = false;
        for (int w = 0; w < words; ++w) {
            const int bits = std::min(64, n - w * 64);
            const uint64_t all = bits == 64 ? ~uint64_t(0) : (uint64_t(1) << bits) - 1;
            open[w] = ~BitsAt(row, words_, cx0 + w * 64) & all;
            anyCovered = anyCovered || open[w] != all;
            rowOpen = rowOpen || open[w] != 0;
        }
        anyOpen = anyOpen || rowOpen;
        if (cy > cy0 && !std::equal(open, open + words, prev)) {
            emit(prev, stretchFrom, cy - 1);
            stretchFrom = cy;
        }
        std::copy(open, open + words, prev);
    }
    if (!anyOpen) return Seen::None;
    if (!anyCovered) return Seen::All;
    emit(prev, stretchFrom, cy1);
    // Each piece more costs the driver about as much as filling a few
    // hundred pixels: a cut that saves less is not made.
    double seen = 0;
    for (const SDL_FRect& p : pieces_) seen += double(p.w) * p.h;
    if (double(r - l) * (b - t) - seen < double(pieces_.size() - 1) * kPiecePixels) return Seen::All;
    return Seen::Part;
}

void DrawList::PushPieces(const SDL_FRect& whole, SDL_Color top, SDL_Color bottom, SDL_FPoint uv0, SDL_FPoint uv1) {
    // Each piece keeps the texture and colour the whole has there. SDL
    // refuses texture coordinates outside the texture, and at a far edge
    // the sum may come out a hair past it.
    auto lerp = [](float a, float b, float k) { return a + (b - a) * k; };
    auto uvAt = [&](float a, float b, float k) { return std::clamp(lerp(a, b, k), 0.0f, 1.0f); };
    auto colourAt = [&](float k) {
        auto ch = [&](Uint8 a, Uint8 b) { return Uint8(std::lround(lerp(float(a), float(b), k))); };
        return SDL_Color{ch(top.r, bottom.r), ch(top.g, bottom.g), ch(top.b, bottom.b), ch(top.a, bottom.a)};
    };
    const bool even = top.r == bottom.r && top.g == bottom.g && top.b == bottom.b && top.a == bottom.a;
    for (const SDL_FRect& p : pieces_) {
        const float kl = (p.x - whole.x) / whole.w, kr = (p.x + p.w - whole.x) / whole.w;
        const float kt = (p.y - whole.y) / whole.h, kb = (p.y + p.h - whole.y) / whole.h;
        const SDL_FPoint a{uvAt(uv0.x, uv1.x, kl), uvAt(uv0.y, uv1.y, kt)};
        const SDL_FPoint z{uvAt(uv0.x, uv1.x, kr), uvAt(uv0.y, uv1.y, kb)};
        const SDL_Color ct = even ? top : colourAt(kt), cb = even ? bottom : colourAt(kb);
        const int k = int(outVerts_.size() - cutFrom_);
        outVerts_.push_back({{p.x, p.y}, ct, a});
        outVerts_.push_back({{p.x + p.w, p.y}, ct, {z.x, a.y}});
        outVerts_.push_back({{p.x, p.y + p.h}, cb, {a.x, z.y}});
        outVerts_.push_back({{p.x + p.w, p.y + p.h}, cb, z});
        outIdx_.insert(outIdx_.end(), {k, k + 1, k + 2, k + 1, k + 3, k + 2});
    }
}

void DrawList::CutInto(Cmd& c, const SDL_FRect& whole, SDL_FPoint uv0, SDL_FPoint uv1) {
    c.cut = true;
    cutFrom_ = outVerts_.size();
    c.o0 = uint32_t(outVerts_.size());
    c.oi0 = uint32_t(outIdx_.size());
    PushPieces(whole, c.color, c.color, uv0, uv1);
    c.o1 = uint32_t(outVerts_.size());
    c.oi1 = uint32_t(outIdx_.size());
}

// Sets what of a draw is still seen: nothing (gone), all of it, or pieces
// (cut: its quads, or its copy as quads, without what is covered).
void DrawList::Cull(Cmd& c) {
    c.gone = false;
    c.cut = false;
    switch (c.kind) {
        case Kind::Quads: {
            cutFrom_ = outVerts_.size();
            c.o0 = uint32_t(outVerts_.size());
            c.oi0 = uint32_t(outIdx_.size());
            bool cut = false;
            for (uint32_t v = c.v0; v < c.v1; v += 4) {
                const SDL_FPoint a = verts_[v].position, z = verts_[v + 3].position;
                const Seen seen = Uncovered(a.x, a.y, z.x, z.y);
                if (seen == Seen::All) {
                    // Kept as it came.
                    const int k = int(outVerts_.size() - cutFrom_);
                    outVerts_.insert(outVerts_.end(), verts_.begin() + v, verts_.begin() + v + 4);
                    outIdx_.insert(outIdx_.end(), {k, k + 1, k + 2, k + 1, k + 3, k + 2});
                    continue;
                }
                cut = true;
                PushPieces({a.x, a.y, z.x - a.x, z.y - a.y}, verts_[v].color, verts_[v + 2].color, verts_[v].tex_coord,
                           verts_[v + 3].tex_coord);
            }
            c.o1 = uint32_t(outVerts_.size());
            c.oi1 = uint32_t(outIdx_.size());
            c.gone = c.oi1 == c.oi0;
            c.cut = cut && !c.gone;
            return;
        }
        case Kind::Copy: {
            if (c.angle != 0) {
                // Turned about its centre: whatever it covers lies within the
                // circle through the farthest corner.
                const float cx = c.dst.x + (c.centred ? c.centre.x : c.dst.w / 2);
                const float cy = c.dst.y + (c.centred ? c.centre.y : c.dst.h / 2);
                const float dx = std::max(std::fabs(cx - c.dst.x), std::fabs(c.dst.x + c.dst.w - cx));
                const float dy = std::max(std::fabs(cy - c.dst.y), std::fabs(c.dst.y + c.dst.h - cy));
                const float rad = std::hypot(dx, dy);
                c.gone = Uncovered(cx - rad, cy - rad, cx + rad, cy + rad) == Seen::None;
                return;
            }
            const Seen seen = Uncovered(c.dst.x, c.dst.y, c.dst.x + c.dst.w, c.dst.y + c.dst.h);
            c.gone = seen == Seen::None;
            if (seen != Seen::Part) return;
            SDL_FPoint uv0{0, 0}, uv1{1, 1};
            if (c.flip & SDL_FLIP_HORIZONTAL) std::swap(uv0.x, uv1.x);
            if (c.flip & SDL_FLIP_VERTICAL) std::swap(uv0.y, uv1.y);
            CutInto(c, c.dst, uv0, uv1);
            return;
        }
        case Kind::Fill:
        case Kind::FillAll: {
            const SDL_FRect whole = c.kind == Kind::Fill ? c.dst : SDL_FRect{0, 0, float(picW_), float(picH_)};
            const Seen seen = Uncovered(whole.x, whole.y, whole.x + whole.w, whole.y + whole.h);
            c.gone = seen == Seen::None;
            if (seen != Seen::Part) return;
            CutInto(c, whole, {0, 0}, {0, 0});
            return;
        }
        case Kind::Mesh:
            c.gone = Uncovered(c.dst.x, c.dst.y, c.dst.x + c.dst.w, c.dst.y + c.dst.h) == Seen::None;
            return;
    }
}

void DrawList::Flush(SDL_Renderer* r) {
    if (cmds_.empty()) return;
    if (leaveOut_) {
        SDL_Rect vp{};
        SDL_RenderGetViewport(r, &vp);
        ClearCover(vp.w, vp.h);
        outVerts_.clear();
        outIdx_.clear();
        // From the last draw back: each is seen only where no later one covers it.
        for (size_t k = cmds_.size(); k-- > 0;) {
            Cmd& c = cmds_[k];
            Cull(c);
            if (c.gone) continue;
            for (uint32_t i = c.c0; i < c.c1; ++i) MarkCovered(covers_[i]);
        }
    }
    for (const Cmd& c : cmds_) {
        if (c.gone) {
            ++leftOut_;
            continue;
        }
        Issue(r, c);
    }
    cmds_.clear();
    verts_.clear();
    idx_.clear();
    covers_.clear();
}
