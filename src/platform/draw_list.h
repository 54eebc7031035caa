#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

// The draws of a picture on their way to SDL. Held back (on the GL
// renderer), they are handed over in order when the picture is needed,
// leaving out whatever opaque draws made later cover, wholly or in part: on a software
// GL driver every pixel filled costs, and the sky and the clouds behind the
// stands, the ground and the banners would be filled for nothing. Not held
// back (the software renderer, whose screenshots stay as they always were),
// each draw goes to SDL at once, as it is made.
class DrawList {
public:
    // Cells of this many pixels a side are known covered or not: a draw is
    // left out when every cell it touches is covered.
    static constexpr int kCell = 8;

    DrawList();
    // Held back, draws wait for Flush; otherwise each goes to SDL at once.
    void SetHoldingBack(bool on) { holdBack_ = on; }
    bool HoldsBack() const { return holdBack_; }
    // Off, everything held back is still drawn (to measure what it saves).
    void SetLeavingOut(bool on) { leaveOut_ = on; }
    // Held back, a textured draw whose texels land one to one on whole
    // pixels is sampled nearest: smooth scaling would read each texel's
    // centre and give the same colours, but on a software GL driver it costs
    // a third more a pixel (the banners, the bars, the text).
    // Every texture here is otherwise smooth-scaled. Off, all stay smooth.
    void SetSamplingExact(bool on) { exact_ = on; }

    // A copy as SDL_RenderCopyExF makes it, in the texture's colour `mod`.
    void Copy(SDL_Renderer* r, SDL_Texture* tex, SDL_BlendMode mode, SDL_Color mod, const SDL_FRect& dst,
              double angle, const SDL_FPoint* centre, SDL_RendererFlip flip);
    // A copy as SDL_RenderCopyF makes it.
    void PlainCopy(SDL_Renderer* r, SDL_Texture* tex, SDL_BlendMode mode, SDL_Color mod, const SDL_FRect& dst);
    // Quads drawn as one batch (a texture's parts, bands of colour, a line of
    // text): Quad adds one, each left out on its own. Untextured with a null texture.
    void BeginQuads(SDL_Texture* tex, SDL_BlendMode mode);
    void Quad(const SDL_FRect& d, SDL_Color top, SDL_Color bottom, SDL_FPoint uv0, SDL_FPoint uv1);
    void EndQuads(SDL_Renderer* r);
    // How many draws are held: a draw's first is `Held()` before it is made.
    size_t Held() const { return cmds_.size(); }
    // Untextured triangles, drawn or left out as a whole.
    void Mesh(SDL_Renderer* r, SDL_BlendMode mode, const std::vector<SDL_Vertex>& verts,
              const std::vector<int>& idx);
    // A filled rectangle; null: the whole picture.
    void Fill(SDL_Renderer* r, SDL_BlendMode mode, SDL_Color c, const SDL_FRect* rect);
    // Says that the draws from the `first`-th held on paint every pixel of
    // `r` opaque, whatever was under it (its place in the picture; whole
    // pixels inside it count). What it covers hides only earlier draws:
    // a frame drawn as bands and then parts paints its own pixels in both.
    void Covers(size_t first, const SDL_FRect& r);

    bool Empty() const { return cmds_.empty(); }
    // Hands everything held back to SDL, in order, and empties the list.
    void Flush(SDL_Renderer* r);
    // Draws left out since the list was made.
    uint64_t LeftOut() const { return leftOut_; }
    // Draws handed over in pieces, what covers them cut away.
    uint64_t Cut() const { return cut_; }
    // Draws SDL refused (drawn as nothing).
    uint64_t Failed() const { return failed_; }
    // Draws sampled nearest, their texels one to one on pixels.
    uint64_t Exact() const { return exactDrawn_; }

private:
    enum class Kind : uint8_t { Copy, Quads, Mesh, Fill, FillAll };
    struct Cmd {
        Kind kind;
        SDL_BlendMode mode;
        SDL_RendererFlip flip;
        bool centred, ex;
        SDL_Texture* tex;
        SDL_Color color;
        SDL_FRect dst;  // Copy, Fill; the bounds of a mesh
        double angle;
        SDL_FPoint centre;
        uint32_t v0, v1, i0, i1;  // Quads, Mesh: their vertices and indices
        uint32_t c0, c1;          // what it covers
        bool gone, cut;           // left out; drawn as the pieces still seen
        uint32_t o0, o1, oi0, oi1;  // the pieces' vertices and indices
    };
    // Goes to SDL at once unless the list holds back.
    void Added(SDL_Renderer* r);
    void AddCopy(SDL_Renderer* r, SDL_Texture* tex, SDL_BlendMode mode, SDL_Color mod, const SDL_FRect& dst,
                 double angle, const SDL_FPoint* centre, SDL_RendererFlip flip, bool ex);
    void Issue(SDL_Renderer* r, const Cmd& c);
    // Whether every texel of the draw lands on the centre of a pixel.
    bool OneToOne(const Cmd& c) const;
    // Samples the draw's texture nearest or smooth, as it lands.
    void ChooseSampling(SDL_Renderer* r, const Cmd& c);
    // The covered cells, a row of bits per row of cells.
    void ClearCover(int w, int h);
    void MarkCovered(const SDL_FRect& r);
    // How much of [l, r) x [t, b) is seen: for a part, `pieces_` are the
    // rectangles still seen, cut along the edges of covered cells.
    enum class Seen { None, Part, All };
    Seen Uncovered(float l, float t, float r, float b);
    // The quads of `pieces_`, cut from a quad over `whole`.
    void PushPieces(const SDL_FRect& whole, SDL_Color top, SDL_Color bottom, SDL_FPoint uv0, SDL_FPoint uv1);
    // Makes a copy or fill over `whole` the pieces of it still seen.
    void CutInto(Cmd& c, const SDL_FRect& whole, SDL_FPoint uv0, SDL_FPoint uv1);
    void Cull(Cmd& c);

    bool holdBack_ = false;
    bool leaveOut_ = true;
    bool exact_ = true;
    std::vector<Cmd> cmds_;
    std::vector<SDL_Vertex> verts_;
    std::vector<int> idx_;
    std::vector<SDL_FRect> covers_;
    std::vector<SDL_FRect> pieces_;
    std::vector<SDL_Vertex> outVerts_;  // the pieces of draws cut
    std::vector<int> outIdx_;
    size_t cutFrom_ = 0;  // the first vertex of the draw being cut
    int picW_ = 0, picH_ = 0;  // the picture's pixels
    int cellsW_ = 0, cellsH_ = 0, words_ = 0;
    std::vector<uint64_t> covered_;
    uint64_t leftOut_ = 0, cut_ = 0, failed_ = 0, exactDrawn_ = 0;
};
