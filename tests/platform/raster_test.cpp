// The windowed start's checks of the art and fonts: every image rasterises
// to a picture of its listed size, a file that draws nothing is named, and a
// font that cannot be opened is called unreadable, not missing.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "core/file_read.h"
#include "core/sprites.h"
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
    EXPECT_FALSE(OpenFontFile((d / "none.ttf").string(), 20, error));
    EXPECT_NE(error.find("missing font file"), std::string::npos) << error;
    std::ofstream(d / "junk.ttf") << "this is no font";
    EXPECT_FALSE(OpenFontFile((d / "junk.ttf").string(), 20, error));
    EXPECT_NE(error.find("unreadable font file " + (d / "junk.ttf").string()), std::string::npos) << error;
    ::mkfifo((d / "pipe.ttf").c_str(), 0644);
    EXPECT_FALSE(OpenFontFile((d / "pipe.ttf").string(), 20, error)) << "a pipe is never opened (or waited on)";
    EXPECT_NE(error.find("unreadable font file"), std::string::npos) << error;
    TTF_Font* real = OpenFontFile(FontPath(Font::Normal), 20, error);
    ASSERT_TRUE(real) << error;
    TTF_CloseFont(real);
}
