#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/gfx.h"
#include "platform/draw_list.h"
#include "platform/font_file.h"
#include "platform/letterbox.h"
#include "platform/raster.h"
#include "platform/text_cache.h"

class PngWriter;
class RasterPool;

// Image frames queued on the worker pool, possibly before the renderer that
// takes them exists (a window takes a while to open).
struct QueuedArt {
    std::unique_ptr<RasterPool> pool;
    std::vector<std::vector<int>> jobs;  // per image: its frames' jobs
    std::vector<double> scales;          // per image: texture pixels per image pixel
    std::vector<int> order;              // images in the order they were queued
    std::vector<char> ahead;             // per image: its textures are made ahead of use
    bool trim = true;
    double rasterScale = 1;
    QueuedArt();
    ~QueuedArt();
    // Every image, those of `first` before the others; `trim` as for a GL
    // renderer. The textures of `ahead` are made ahead of use (as they come
    // or between frames), the others on use. `firstWaited`: the start waits
    // for all of `first` to be rasterised (and checked) before it makes
    // their textures. With the frame cache, pixels are kept only for
    // textures made as they come; the others are let go once rasterised
    // (checked and stored in the cache) and read back from the cache.
    static std::unique_ptr<QueuedArt> Start(double rasterScale, bool trim, const std::vector<int>& first,
                                            const std::vector<int>& ahead, bool firstWaited);
};

// The renderer on SDL_Renderer: either a window's renderer or a software
// renderer on an off-screen surface (screenshots without a display).
class SdlRenderer final : public Renderer {
public:
    // Takes an existing SDL_Renderer (not owned). `rasterScale` is the
    // display's pixels per design pixel (1 = images at their nominal size):
    // each image is rasterised at the most it is drawn at on such a display,
    // within its nominal size and kMaxRasterScale.
    // `drawLess` leaves out what does not show: images entirely off the
    // picture, the clear margins of large images, blending of opaque images
    // drawn at full opacity (off only to measure what it saves).
    SdlRenderer(SDL_Renderer* r, double rasterScale, bool drawLess = true);
    ~SdlRenderer() override;
    // Starts rasterising every image on worker threads, the images of
    // `first` before the others (the others only checked and cached, as
    // QueuedArt::Start says). Without it each image is rasterised on first
    // use; with it a first use waits for that image only.
    void StartLoading(const std::vector<int>& first);
    // The same with frames queued already (their trimming is this renderer's).
    void StartLoading(std::unique_ptr<QueuedArt> art);
    // The finest images are rasterised, in texture pixels per image pixel
    // (a 4K display's full screen).
    static constexpr double kMaxRasterScale = 2.0;
    // An image's raster scale on a display of `displayScale` pixels per
    // design pixel. Very large images (the sky) stay at their nominal resolution.
    static double ScaleFor(const SpriteInfo& s, double displayScale);
    // Makes textures of the frames rasterised so far, for at most `seconds`
    // (render thread; the start-up and the title call it between frames).
    // Returns how many frames are still to come.
    int UploadReady(double seconds);
    // Waits for these images and makes their textures. On failure returns
    // false with a message naming the file.
    bool LoadNow(const std::vector<int>& sprites, std::string& error);
    // Waits for these images to be rasterised and checked, leaving their
    // textures to be made on first use or by UploadReady. On failure returns
    // false with a message naming the file.
    bool WaitRastered(const std::vector<int>& sprites, std::string& error);
    // Loads and checks every image now (otherwise each is loaded on first
    // use). On failure returns false with a message naming the file.
    bool Preload(std::string& error);
    // Lets the textures of these images go (those loaded whole): a room
    // that does not show them gives their memory back. Used again, an image
    // is read back from the frame cache.
    void Release(const std::vector<int>& sprites);
    // The bytes of the art's textures now, and the most they came to.
    size_t ArtBytes() const { return artBytes_; }
    size_t ArtBytesPeak() const { return artPeak_; }
    // Opens the fonts; false with a message when a font file is missing or
    // cannot be opened.
    bool OpenFonts(std::string& error);

    bool Active() const override { return true; }
    void BeginFrame() override;
    void EndFrame() override;
    int OutputWidth() const override;
    int OutputHeight() const override;
    void Clear(Color c) override;
    void SetBlend(Blend b) override { blend_ = b; }
    void Sprite(int sprite, int frame, double x, double y, const DrawParams& p) override;
    void SpriteStretched(int sprite, int frame, double x, double y, double w, double h,
                         const DrawParams& p) override;
    void Rect(double x1, double y1, double x2, double y2, Color c, double alpha) override;
    void Circle(double x, double y, double r, Color c, double alpha) override;
    void Fan(const std::vector<Point>& pts, Color c, double alpha) override;
    void Ring(double x, double y, double rOuter, double rInner, double a0, double a1, Color c,
              double alpha) override;
    void Text(double x, double y, std::string_view text, const TextParams& p) override;
    double TextWidth(const std::string& text, const TextParams& p) override;
    void MultiplyInverse(int sprite, int frame, double x, double y, double w, double h,
                         double level) override;
    int CanvasCreate(int w, int h) override;
    void CanvasTarget(int canvas) override;
    void CanvasDraw(int canvas, double x, double y, double alpha) override;
    void CanvasFree(int canvas) override;
    bool SavePng(const std::string& path) override;
    // Hands screenshots to a writer thread instead of writing them at once:
    // SavePng then reports only what is known at once (the picture was read).
    void SetPngWriter(PngWriter* w) { pngWriter_ = w; }

    // The fatal error met while loading an image on first use, if any.
    const std::string& LoadError() const { return loadError_; }
    // Where the picture stands in the output, as of the last Clear.
    const PictureRect& Picture() const { return picture_; }
    // The colour of the bars beside a picture whose shape is not the window's.
    static constexpr Color kBars{0, 0, 0};

private:
    // A frame's texture: the part of the whole frame that shows.
    struct Tex {
        SDL_Texture* tex = nullptr;
        SDL_Texture* silhouette = nullptr;  // made on first use
        int x = 0, y = 0, w = 0, h = 0;     // the part, in the whole frame's texture pixels
        int fullW = 1, fullH = 1;
        bool opaque = false;
        std::vector<SDL_Rect> parts;  // the parts that hold anything; empty: the whole
        std::vector<Shade> shades;    // bands drawn as coloured quads, `parts` the rest
        std::vector<SDL_Rect> solid;  // where it is opaque, as smooth scaling reads it
        // A frame drawn part by part keeps only its parts in `tex`, packed:
        // where each part sits there (empty: `tex` is the whole), and the
        // packed texture's size.
        std::vector<SDL_Rect> packed;
        int texW = 0, texH = 0;
        // The whole frame, made the first time it is drawn whole (turned or
        // multiplied), from what it was made of.
        mutable SDL_Texture* whole = nullptr;
        const SpriteInfo* info = nullptr;
        int frame = 0;
        double scale = 1;
    };
    struct Frames {
        std::vector<Tex> tex;
        double scale = 1;  // texture pixels per image pixel
        bool loaded = false;
        size_t made = 0;        // the first `made` frames have their textures
        std::vector<int> jobs;  // the frames' jobs in the raster pool, while queued
    };

    Frames& Load(int sprite);
    // Makes the texture of the next frame still without one.
    void MakeNext(int sprite, Frames& fr);
    Frames& Slot(int sprite);

    // Makes a frame's texture from its raster (render thread).
    void Upload(const SpriteInfo& s, int frame, double scale, Tex& t, Raster& r, const std::string& err);
    // Makes the frame's texture of its parts alone, packed, when that saves
    // enough (see kPackedAtMost).
    void Pack(Tex& t, SDL_Surface* src);
    SDL_Texture* WholeTexture(const Tex& t);
    // A frame's parts are packed when they fit in this share of its height.
    static constexpr double kPackedAtMost = 0.75;
    const Tex* FrameTex(int sprite, int frame, bool silhouette, SDL_Texture*& t);
    SDL_Texture* Silhouette(int sprite, int frame);
    // Draws the visible part of a frame into the rectangle the whole frame covers.
    void Copy(const Tex& t, SDL_Texture* tex, const SDL_FRect& whole, double angle, const SDL_FPoint* centre,
              int flip, bool fullOpacity);
    // Draws the frame's bands of colour as one batch of quads.
    void DrawShades(const Tex& t, SDL_Texture* tex, const SDL_FRect& whole, int flip, SDL_BlendMode mode);
    // Tells the draw list where a frame just drawn (its draws from the
    // `first`-th held) hid everything under it.
    void Covering(size_t first, const Tex& t, SDL_Texture* tex, const SDL_FRect& whole, int flip, SDL_BlendMode mode,
                  bool fullOpacity);
    // Where a rectangle of the frame's texture lands inside the whole frame's rectangle.
    SDL_FRect PlaceOf(const Tex& t, const SDL_Rect& part, const SDL_FRect& whole, int flip) const;
    bool OffPicture(const SDL_FRect& r, double angle, const SDL_FPoint* centre) const;
    // Whether the rectangle covers every pixel of the picture.
    bool CoversPicture(const SDL_FRect& r) const;
    // Paints the picture in the colour of the last Clear, unless it was found
    // covered by an opaque copy first: every draw calls it before drawing.
    void PaintClear();
    // Arena or screen coordinates to output pixels, for the current space.
    double Sx() const;
    double Sy() const;
    double Ox(double x) const;
    double Oy(double y) const;
    SDL_BlendMode Mode() const;
    TTF_Font* FontAt(Font f, int px);
    const TextLineCache::Entry& LineTexture(Font f, int px, std::string_view line);
    void Geometry();

    SDL_Renderer* r_;
    double rasterScale_;
    bool drawLess_;
    bool trim_;  // frames are cut to their visible part
    int outW_ = 1, outH_ = 1;  // the output's size, as of the frame's start
    std::unique_ptr<RasterPool> pool_;
    std::vector<int> uploadOrder_;  // sprites in the order their frames were queued
    size_t uploadNext_ = 0;
    DrawList list_;  // held back on the GL renderer, to leave out what is covered
    // Kept from call to call, so that drawing shapes and text allocates nothing.
    std::vector<SDL_Vertex> verts_;
    std::vector<int> idx_;
    std::vector<Point> pts_;
    struct Span { size_t begin, end; };
    std::vector<Span> lines_;
    std::string scratch_;
    PngWriter* pngWriter_ = nullptr;
    Blend blend_ = Blend::Normal;
    std::vector<Frames> frames_;
    // Per face, per size from kMinFontPx to kMaxFontPx: opened on first use.
    static constexpr int kMinFontPx = 4, kMaxFontPx = 400;
    std::vector<TTF_Font*> fonts_;
    FontFile fontFiles_[4];  // read by OpenFonts; a size first met mid-game opens from memory
    TextLineCache textCache_;
    std::map<std::tuple<int, int, int>, SDL_Texture*> nightCache_;
    std::map<int, SDL_Texture*> canvases_;
    int nextCanvas_ = 1;
    SDL_Texture* target_ = nullptr;
    uint64_t frameNo_ = 0;
    size_t artBytes_ = 0, artPeak_ = 0;
    std::string loadError_;
    PictureRect picture_;
    bool clearPending_ = false;
    Color clearColor_{};
};

// The font files, looked up in the system's font folders.
std::string FontPath(Font f);

// One frame of an image rasterised whole at `scale` (a marked stand-in for a
// placeholder), checked: the listed size, and something to see (only the
// empty image sBlank may be empty). Null with a message naming the file
// when the file is missing, broken or rasterises to nothing.
SDL_Surface* RasterFrame(const SpriteInfo& s, int frame, double scale, std::string& error);

struct SpriteInfo;
// One frame of an image rasterised at `scale` (a marked stand-in for a
// placeholder), checked: the listed size, and something to see (only the
// empty image sBlank may be empty). Null with a message naming the file
// when the file is missing, broken or rasterises to nothing.
SDL_Surface* RasterFrame(const SpriteInfo& s, int frame, double scale, std::string& error);
