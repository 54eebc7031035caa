// The windowed start's checks of the art and fonts: every image rasterises
// to a picture of its listed size, a file that draws nothing is named, and a
// font that cannot be opened is called unreadable, not missing.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "core/file_read.h"
#include "core/sprites.h"
#include "platform/font_file.h"
#include "platform/raster.h"
#include "platform/sdl_renderer.h"

namespace fs = std::filesystem;

namespace {
fs::path Scratch(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("tiltfeather_raster_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}
}  // namespace

TEST(Raster, EveryImageRasterisesToItsListedSize) {
    std::string error;
    if (!Sprites().Loaded()) {
        ASSERT_TRUE(Sprites().Load(std::string(TF_ASSET_DIR) + "/sprites", error)) << error;
    }
    int checked = 0;
    for (int i = 0; i < Sprites().Count(); ++i) {
        const SpriteInfo& s = Sprites().Get(i);
        if (s.placeholder) continue;
        for (int f = 0; f < s.frames; ++f) {
            SDL_Surface* surf = RasterFrame(s, f, 1.0, error);
            ASSERT_TRUE(surf) << error;
            EXPECT_EQ(surf->w, int(std::lround(s.w))) << s.files[size_t(f)];
            EXPECT_EQ(surf->h, int(std::lround(s.h))) << s.files[size_t(f)];
            SDL_FreeSurface(surf);
            ++checked;
        }
    }
    EXPECT_GT(checked, 300);
}

TEST(Raster, ImageThatDrawsNothingIsNamed) {
    fs::path d = Scratch("empty");
    const std::string head = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10" viewBox="0 0 20 10">)";
    std::ofstream(d / "good.svg") << head << "\n<rect x=\"2\" y=\"2\" width=\"16\" height=\"6\" fill=\"#e8b64a\"/>\n</svg>\n";
    ImageReader read = [](const std::string& p) { return ReadRegularFile(p, 1 << 20); };
    // A well-formed file that draws nothing passes the manifest check; the
    // rasteriser finds it.
    std::ofstream(d / "empty.svg") << head << "\n<g></g>\n</svg>\n";
    std::vector<SpriteInfo> out;
    std::string error;
    ASSERT_TRUE(ParseManifest(R"({"sTest": {"frames": ["good.svg", "empty.svg"]}})", d.string(), "test.json", read,
                              out, error))
        << error;
    SDL_Surface* good = RasterFrame(out[0], 0, 1.0, error);
    ASSERT_TRUE(good) << error;
    SDL_FreeSurface(good);
    EXPECT_FALSE(RasterFrame(out[0], 1, 1.0, error));
    EXPECT_NE(error.find("empty.svg: rasterises to an empty picture"), std::string::npos) << error;
}

TEST(Raster, UnreadableFontIsNotCalledMissing) {
    ASSERT_TRUE(TTF_WasInit() || TTF_Init() == 0);
    fs::path d = Scratch("fonts");
    std::string error;
    FontFile none;
    EXPECT_FALSE(none.Read((d / "none.ttf").string(), error));
    EXPECT_NE(error.find("missing font file"), std::string::npos) << error;
    std::ofstream(d / "junk.ttf") << "this is no font";
    FontFile junk;
    ASSERT_TRUE(junk.Read((d / "junk.ttf").string(), error)) << error;
    EXPECT_FALSE(junk.Open(20, error));
    EXPECT_NE(error.find("unreadable font file " + (d / "junk.ttf").string()), std::string::npos) << error;
    ::mkfifo((d / "pipe.ttf").c_str(), 0644);
    FontFile pipe;
    EXPECT_FALSE(pipe.Read((d / "pipe.ttf").string(), error)) << "a pipe is never opened (or waited on)";
    EXPECT_NE(error.find("unreadable font file"), std::string::npos) << error;
    // A real font with a tail far past any font's size is refused, not read whole.
    fs::copy_file(FontPath(Font::Normal), d / "huge.otf", fs::copy_options::overwrite_existing);
    fs::resize_file(d / "huge.otf", FontFile::kMaxBytes + 1);
    FontFile huge;
    EXPECT_FALSE(huge.Read((d / "huge.otf").string(), error));
    EXPECT_NE(error.find("unreadable font file " + (d / "huge.otf").string() + " (larger than"), std::string::npos)
        << error;
    FontFile real;
    ASSERT_TRUE(real.Read(FontPath(Font::Normal), error)) << error;
    TTF_Font* face = real.Open(20, error);
    ASSERT_TRUE(face) << error;
    TTF_CloseFont(face);
}

// The font's bytes are read once: a face of another size opens from them
// after the file itself is gone.
TEST(Raster, EverySizeOfAFontOpensFromTheBytesReadOnce) {
    ASSERT_TRUE(TTF_WasInit() || TTF_Init() == 0);
    fs::path d = Scratch("font_once");
    fs::copy_file(FontPath(Font::Big), d / "face.otf", fs::copy_options::overwrite_existing);
    FontFile font;
    std::string error;
    ASSERT_TRUE(font.Read((d / "face.otf").string(), error)) << error;
    fs::remove(d / "face.otf");
    std::vector<TTF_Font*> faces;
    for (int px : {12, 31, 90}) {
        faces.push_back(font.Open(px, error));
        ASSERT_TRUE(faces.back()) << px << ": " << error;
        int w = 0, h = 0;
        EXPECT_EQ(TTF_SizeUTF8(faces.back(), "JOUST!", &w, &h), 0);
        EXPECT_GT(h, px / 2) << px;
    }
    for (TTF_Font* f : faces) TTF_CloseFont(f);
}

namespace {
// One frame rasterised for the GL renderer from an SVG body of 640 x 640 (or `side` a side).
struct GlFrame {
    Raster r;
    explicit GlFrame(const std::string& body, int side = 640) {
        fs::path d = Scratch("cells");
        const std::string n = std::to_string(side);
        std::ofstream(d / "f.svg") << R"svg(<svg xmlns="http://www.w3.org/2000/svg" width=")svg" << n << R"svg(" height=")svg"
                                   << n << R"svg(" viewBox="0 0 )svg" << n << " " << n << R"svg(">)svg" << body << "</svg>\n";
        SpriteInfo s;
        s.name = "sTest";
        s.files = {(d / "f.svg").string()};
        s.w = s.h = side;
        std::string error;
        r = RasterFrame(s, 0, 1.0, true, error);
        EXPECT_TRUE(r.surface) << error;
    }
    ~GlFrame() { SDL_FreeSurface(r.surface); }
    // Channel c (0 r, 1 g, 2 b, 3 a) of a pixel; the surface is BGRA.
    int At(int x, int y, int c) const {
        const auto* p = static_cast<const uint8_t*>(r.surface->pixels) + y * r.surface->pitch + x * 4;
        const int order[4] = {2, 1, 0, 3};
        return p[order[c]];
    }
    // How many of the bands and parts cover each pixel.
    std::vector<int> Cover() const {
        std::vector<int> n(size_t(640 * 640), 0);
        auto add = [&](const SDL_Rect& q) {
            for (int y = q.y; y < q.y + q.h; ++y)
                for (int x = q.x; x < q.x + q.w; ++x) ++n[size_t(y * 640 + x)];
        };
        for (const SDL_Rect& q : r.parts) add(q);
        for (const Shade& s : r.shades) add(s.r);
        return n;
    }
};
}  // namespace

// A large frame is drawn as bands of colour where it only changes from top
// to bottom, texture where it holds more, nothing where it is clear: the
// bands and parts must never overlap, must cover every pixel that shows,
// and each band's colours must be the picture's, row by row.
TEST(Raster, LargeFramesSplitIntoBandsTextureAndNothing) {
    const std::string gradient =
        R"svg(<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="640" gradientUnits="userSpaceOnUse">)svg"
        R"svg(<stop offset="0" stop-color="#35295a"/><stop offset="1" stop-color="#f8c07a"/></linearGradient></defs>)svg";
    struct Case {
        const char* what;
        std::string body;
        bool opaque;
        int edgeX, edgeY;  // a point on an edge: smooth scaling needs the texture there
    } cases[] = {
        {"sky", gradient + R"svg(<rect width="640" height="640" fill="url(#g)"/><circle cx="200" cy="150" r="40" fill="#fff1e6"/>)svg",
         true, 160, 150},
        {"cloud", R"svg(<rect x="100" y="300" width="400" height="200" rx="60" fill="#dcb8dc" fill-opacity="0.8"/>)svg", false,
         100, 400},
        // A glow fading to nothing, with a brighter patch: where it is faint
        // the rasteriser's colours are rough, but what they add is not.
        {"faint glow",
         R"svg(<defs><linearGradient id="f" x1="0" y1="640" x2="0" y2="0" gradientUnits="userSpaceOnUse">)svg"
         R"svg(<stop offset="0" stop-color="#ff9a38" stop-opacity="0.5"/><stop offset="1" stop-color="#ff5a3c" stop-opacity="0.02"/>)svg"
         R"svg(</linearGradient></defs><rect width="640" height="640" fill="url(#f)"/>)svg"
         R"svg(<circle cx="320" cy="600" r="30" fill="#ffb042" fill-opacity="0.3"/>)svg",
         false, 290, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GlFrame f(c.body);
        ASSERT_TRUE(f.r.surface);
        EXPECT_EQ(f.r.opaque, c.opaque);
        ASSERT_FALSE(f.r.shades.empty());
        ASSERT_FALSE(f.r.parts.empty());
        const std::vector<int> n = f.Cover();
        for (int y = 0; y < 640; ++y)
            for (int x = 0; x < 640; ++x) {
                ASSERT_LE(n[size_t(y * 640 + x)], 1) << x << "," << y;
                if (f.At(x, y, 3) != 0) {
                    ASSERT_EQ(n[size_t(y * 640 + x)], 1) << "shows but is not drawn: " << x << "," << y;
                }
            }
        // An edge is drawn from the texture, not as a band.
        bool detailTextured = false;
        const SDL_Point detail{c.edgeX, c.edgeY};
        for (const SDL_Rect& q : f.r.parts) detailTextured = detailTextured || SDL_PointInRect(&detail, &q);
        EXPECT_TRUE(detailTextured);
        // Every row of a band adds to the picture what the frame's pixels
        // there add (colour times opacity, and opacity), and so do the
        // pixels just beyond it, which smooth scaling reads at its edges.
        for (const Shade& s : f.r.shades) {
            for (int y = std::max(0, s.r.y - 1); y <= std::min(639, s.r.y + s.r.h); ++y) {
                const double k = (y + 0.5 - s.r.y) / s.r.h;
                const int top[4] = {s.top.r, s.top.g, s.top.b, s.top.a};
                const int bottom[4] = {s.bottom.r, s.bottom.g, s.bottom.b, s.bottom.a};
                const double alpha = top[3] + (bottom[3] - top[3]) * k;
                for (int x : {std::max(0, s.r.x - 1), s.r.x + s.r.w / 2, std::min(639, s.r.x + s.r.w)}) {
                    const std::string at = "band at " + std::to_string(s.r.x) + "," + std::to_string(s.r.y) + " pixel " +
                                           std::to_string(x) + "," + std::to_string(y);
                    ASSERT_NEAR(f.At(x, y, 3), alpha, 2.5) << at;
                    for (int ch = 0; ch < 3; ++ch)
                        ASSERT_NEAR(f.At(x, y, ch) * f.At(x, y, 3) / 255.0,
                                    (top[ch] + (bottom[ch] - top[ch]) * k) * alpha / 255, 2.5)
                            << at << " channel " << ch;
                }
            }
        }
    }
}

// Where a frame is opaque, what is under it is not drawn: every pixel of a
// solid rectangle, and the pixels beside it that smooth scaling reads, must
// be opaque, and the rectangles must find most of an opaque shape. A frame
// cut to its visible part keeps them in the part's pixels.
TEST(Raster, SolidRectanglesAreOpaqueAsDrawn) {
    struct Case {
        const char* what;
        std::string body;
        SDL_Rect inner;  // wholly opaque, well inside the shape: mostly solid
        int side;
        bool cut;  // kept as the part that shows
    } cases[] = {
        {"an opaque block with soft, faint and clear surroundings",
         R"svg(<rect width="640" height="640" fill="#204060" fill-opacity="0.5"/>)svg"
         R"svg(<rect x="95.5" y="63.5" width="400" height="300" rx="40" fill="#a08040"/>)svg",
         {140, 110, 300, 200}, 640, false},
        {"a shape on clear ground, cut to its part",
         R"svg(<circle cx="260" cy="230" r="90" fill="#80a040"/><circle cx="260" cy="230" r="30" fill="#fff" fill-opacity="0.5"/>)svg",
         {200, 170, 40, 30}, 400, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GlFrame f(c.body, c.side);
        ASSERT_TRUE(f.r.surface);
        ASSERT_FALSE(f.r.solid.empty());
        EXPECT_EQ(f.r.x > 0 && f.r.y > 0, c.cut);
        const int w = f.r.surface->w, h = f.r.surface->h;
        auto alphaAt = [&](int x, int y) {  // in the whole frame's pixels, clamped as sampling is
            x = std::clamp(x - f.r.x, 0, w - 1);
            y = std::clamp(y - f.r.y, 0, h - 1);
            return static_cast<const uint8_t*>(f.r.surface->pixels)[y * f.r.surface->pitch + x * 4 + 3];
        };
        long inner = 0;
        for (const SDL_Rect& q : f.r.solid) {
            ASSERT_TRUE(q.x >= 0 && q.y >= 0 && q.x + q.w <= w && q.y + q.h <= h);
            for (int y = q.y - 1; y <= q.y + q.h; ++y)
                for (int x = q.x - 1; x <= q.x + q.w; ++x)
                    ASSERT_EQ(alphaAt(x + f.r.x, y + f.r.y), 255) << "solid " << q.x << "," << q.y << " pixel " << x << "," << y;
            SDL_Rect whole{q.x + f.r.x, q.y + f.r.y, q.w, q.h}, both;
            if (SDL_IntersectRect(&whole, &c.inner, &both)) inner += long(both.w) * both.h;
        }
        EXPECT_GT(inner, long(c.inner.w) * c.inner.h * 9 / 10);
    }
}

// The software renderer's frames (screenshots) stay whole: no bands, no parts.
TEST(Raster, SoftwareFramesStayWhole) {
    fs::path d = Scratch("whole");
    std::ofstream(d / "f.svg") << R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="640" height="640" viewBox="0 0 640 640">)svg"
                               << R"svg(<rect width="640" height="640" fill="#553d80"/></svg>)svg";
    SpriteInfo s;
    s.name = "sTest";
    s.files = {(d / "f.svg").string()};
    s.w = s.h = 640;
    std::string error;
    Raster r = RasterFrame(s, 0, 1.0, false, error);
    ASSERT_TRUE(r.surface) << error;
    EXPECT_TRUE(r.parts.empty());
    EXPECT_TRUE(r.shades.empty());
    SDL_FreeSurface(r.surface);
}
