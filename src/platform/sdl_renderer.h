#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/gfx.h"
#include "platform/letterbox.h"

// The renderer on SDL_Renderer: either a window's renderer or a software
// renderer on an off-screen surface (screenshots without a display).
class SdlRenderer final : public Renderer {
public:
    // Takes an existing SDL_Renderer (not owned). `rasterScale` is the
    // resolution at which SVG images are rasterised (1 = their nominal size).
    SdlRenderer(SDL_Renderer* r, double rasterScale);
    ~SdlRenderer() override;
    // Loads and checks every image now (otherwise each is loaded on first
    // use). On failure returns false with a message naming the file.
    bool Preload(std::string& error);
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
    void Text(double x, double y, const std::string& text, const TextParams& p) override;
    double TextWidth(const std::string& text, const TextParams& p) override;
    void MultiplyInverse(int sprite, int frame, double x, double y, double w, double h,
                         double level) override;
    int CanvasCreate(int w, int h) override;
    void CanvasTarget(int canvas) override;
    void CanvasDraw(int canvas, double x, double y, double alpha) override;
    void CanvasFree(int canvas) override;
    bool SavePng(const std::string& path) override;

    // The fatal error met while loading an image on first use, if any.
    const std::string& LoadError() const { return loadError_; }
    // Where the picture stands in the output, as of the last Clear.
    const PictureRect& Picture() const { return picture_; }
    // The colour of the bars beside a picture whose shape is not the window's.
    static constexpr Color kBars{0, 0, 0};

private:
    struct Frames {
        std::vector<SDL_Texture*> tex;
        std::vector<SDL_Texture*> silhouette;
        double scale = 1;  // texture pixels per image pixel
        bool loaded = false;
    };
    struct TextTex {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        uint64_t lastUsed = 0;
    };

    Frames& Load(int sprite);
    SDL_Texture* Silhouette(int sprite, int frame);
    // Arena or screen coordinates to output pixels, for the current space.
    double Sx() const;
    double Sy() const;
    double Ox(double x) const;
    double Oy(double y) const;
    SDL_BlendMode Mode() const;
    TTF_Font* FontAt(Font f, int px);
    TextTex& LineTexture(Font f, int px, const std::string& line);
    void Geometry(const std::vector<SDL_Vertex>& v, const std::vector<int>& idx);

    SDL_Renderer* r_;
    double rasterScale_;
    Blend blend_ = Blend::Normal;
    std::vector<Frames> frames_;
    std::map<std::pair<int, int>, TTF_Font*> fonts_;
    std::unordered_map<std::string, TextTex> textCache_;
    std::map<std::tuple<int, int, int>, SDL_Texture*> nightCache_;
    std::map<int, SDL_Texture*> canvases_;
    int nextCanvas_ = 1;
    SDL_Texture* target_ = nullptr;
    uint64_t frameNo_ = 0;
    std::string loadError_;
    PictureRect picture_;
};

// The font files, looked up in the system's font folders.
std::string FontPath(Font f);

// Opens a font file; null with a message that tells a missing file from one
// that cannot be opened.
TTF_Font* OpenFontFile(const std::string& path, int px, std::string& error);

struct SpriteInfo;
// One frame of an image rasterised at `scale` (a marked stand-in for a
// placeholder), checked: the listed size, and something to see (only the
// empty image sBlank may be empty). Null with a message naming the file
// when the file is missing, broken or rasterises to nothing.
SDL_Surface* RasterFrame(const SpriteInfo& s, int frame, double scale, std::string& error);
