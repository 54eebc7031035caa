#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/design_size.h"

// The drawing interface every object draws through. The platform layer
// implements it on SDL_Renderer (a window, or an off-screen surface for
// screenshots); the headless null renderer ignores every call.
struct Color {
    uint8_t r = 255, g = 255, b = 255;
    static constexpr Color White() { return {255, 255, 255}; }
    static constexpr Color Black() { return {0, 0, 0}; }
    static Color FromBgr(uint32_t bgr) {  // a packed colour written blue-green-red
        return {uint8_t(bgr & 0xff), uint8_t((bgr >> 8) & 0xff), uint8_t((bgr >> 16) & 0xff)};
    }
};

// The rim and shadow of text: a near-black that light and mid tones read on.
constexpr Color kTextRim{20, 10, 16};

enum class Blend { Normal, Add, Multiply };
enum class Space { World, Screen };
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };
enum class Font { Small, Normal, Big, Huge };
// A font's size in pixels at the design resolution.
double FontSize(Font f);

struct DrawParams {
    double xscale = 1, yscale = 1, angle = 0;
    Color tint = Color::White();
    double alpha = 1;
    bool silhouette = false;  // every pixel takes the tint colour
};

struct TextParams {
    Font font = Font::Normal;
    HAlign halign = HAlign::Left;
    VAlign valign = VAlign::Top;
    double wrap = -1;      // wrapping width in pixels, < 0 for none
    double linesep = -1;   // distance between line tops, < 0 for the font's own
    Color color = Color::White();
    double alpha = 1;
    bool shadow = false;  // a dark copy 2 px below and right, for text over the arena
    double outline = 0;   // width in pixels of a rim around every letter, 0 for none
    Color outlineColor = kTextRim;
    double outlineAlpha = -1;  // the rim's opacity; below 0 the text's own (a dimmed text keeps a full rim)
    double scale = 1;     // the font's size times this (a line shrunk to fit)
};

struct Point {
    double x = 0, y = 0;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    // False for the null renderer: callers may skip work whose only result is a picture.
    virtual bool Active() const = 0;
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual int OutputWidth() const = 0;
    virtual int OutputHeight() const = 0;

    // The world is drawn through the view (arena rectangle shown on the whole
    // output); the screen layer has its own coordinate size.
    void SetView(double left, double top, double w, double h) {
        viewL_ = left; viewT_ = top; viewW_ = w; viewH_ = h;
    }
    void SetScreenSize(double w, double h) { screenW_ = w; screenH_ = h; }
    void SetSpace(Space s) { space_ = s; }
    Space CurrentSpace() const { return space_; }

    virtual void Clear(Color c) = 0;
    virtual void SetBlend(Blend b) = 0;
    virtual void Sprite(int sprite, int frame, double x, double y, const DrawParams& p) = 0;
    // The frame stretched over the rectangle (x, y, w, h), ignoring its origin.
    virtual void SpriteStretched(int sprite, int frame, double x, double y, double w, double h,
                                 const DrawParams& p) = 0;
    virtual void Rect(double x1, double y1, double x2, double y2, Color c, double alpha) = 0;
    virtual void Circle(double x, double y, double r, Color c, double alpha) = 0;
    // A filled triangle fan: the first point is the centre.
    virtual void Fan(const std::vector<Point>& pts, Color c, double alpha) = 0;
    // A filled ring segment from angle a0 to a1 (degrees, counterclockwise).
    virtual void Ring(double x, double y, double rOuter, double rInner, double a0, double a1,
                      Color c, double alpha) = 0;
    virtual void Text(double x, double y, const std::string& text, const TextParams& p) = 0;
    // The width of the text's widest line as Text draws it (the params' font
    // and scale; wrapping and alignment aside), in the current space's pixels.
    virtual double TextWidth(const std::string& text, const TextParams& p) = 0;
    // Each pixel drawn so far is multiplied by one minus the image tinted by
    // the grey `level`, stretched over the rectangle.
    virtual void MultiplyInverse(int sprite, int frame, double x, double y, double w, double h,
                                 double level) = 0;
    // Off-screen canvases: draw into one, then draw it like an image.
    virtual int CanvasCreate(int w, int h) = 0;
    virtual void CanvasTarget(int canvas) = 0;  // -1: back to the output
    virtual void CanvasDraw(int canvas, double x, double y, double alpha) = 0;
    virtual void CanvasFree(int canvas) = 0;
    virtual bool SavePng(const std::string& path) = 0;

protected:
    double viewL_ = 0, viewT_ = 0, viewW_ = kDesignWidth, viewH_ = kDesignHeight;
    double screenW_ = kDesignWidth, screenH_ = kDesignHeight;
    Space space_ = Space::World;
};

class NullRenderer : public Renderer {
public:
    bool Active() const override { return false; }
    void BeginFrame() override {}
    void EndFrame() override {}
    int OutputWidth() const override { return kDesignWidth; }
    int OutputHeight() const override { return kDesignHeight; }
    void Clear(Color) override {}
    void SetBlend(Blend) override {}
    void Sprite(int, int, double, double, const DrawParams&) override {}
    void SpriteStretched(int, int, double, double, double, double, const DrawParams&) override {}
    void Rect(double, double, double, double, Color, double) override {}
    void Circle(double, double, double, Color, double) override {}
    void Fan(const std::vector<Point>&, Color, double) override {}
    void Ring(double, double, double, double, double, double, Color, double) override {}
    void Text(double, double, const std::string&, const TextParams&) override {}
    // No fonts here: an estimate from the number of letters and the font's size,
    // the same on every machine.
    double TextWidth(const std::string& text, const TextParams& p) override;
    void MultiplyInverse(int, int, double, double, double, double, double) override {}
    int CanvasCreate(int, int) override { return 1; }
    void CanvasTarget(int) override {}
    void CanvasDraw(int, double, double, double) override {}
    void CanvasFree(int) override {}
    bool SavePng(const std::string&) override { return false; }
};
