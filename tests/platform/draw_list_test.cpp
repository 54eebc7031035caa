// The GL renderer's held draws: leaving out what later opaque draws cover
// must never change the picture. Each case is drawn twice on Mesa's GL in a
// virtual X display, leaving covered draws out and drawing everything, and
// the two pictures compared pixel by pixel.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "../process.h"
#include "platform/draw_list.h"
#include "platform/sdl_window.h"

namespace fs = std::filesystem;

namespace {
constexpr int kW = 200, kH = 120;

bool OnPath(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A GL renderer in a window of its own on an Xvfb display.
class GlPicture : public ::testing::Test {
protected:
    void SetUp() override {
        if (!OnPath("Xvfb")) GTEST_SKIP() << "needs Xvfb";
        dir_ = fs::temp_directory_path() / ("tf_draw_list_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        x_ = std::make_unique<Child>(std::vector<std::string>{"/usr/bin/env", "Xvfb", "-displayfd", "1", "-screen", "0",
                                                              "640x480x24", "-nolisten", "tcp"},
                                     std::vector<std::string>{}, (dir_ / "display.txt").string(),
                                     (dir_ / "xvfb.txt").string());
        std::string text;
        ASSERT_TRUE(x_->WaitFor([&] { return (text = Slurp(dir_ / "display.txt")).find('\n') != std::string::npos; }, 30));
        if (const char* was = std::getenv("DISPLAY")) oldDisplay_ = was;
        hadDisplay_ = std::getenv("DISPLAY") != nullptr;
        ::setenv("DISPLAY", (":" + text.substr(0, text.find('\n'))).c_str(), 1);
        displaySet_ = true;
        ASSERT_EQ(SDL_VideoInit("x11"), 0) << SDL_GetError();
        video_ = true;
        AskForFlatGlWindow();  // as the game's window: Mesa takes other paths without a depth buffer
        win_ = SDL_CreateWindow("draw list", 0, 0, kW, kH, 0);
        ASSERT_TRUE(win_) << SDL_GetError();
        r_ = SDL_CreateRenderer(win_, -1, SDL_RENDERER_ACCELERATED);
        ASSERT_TRUE(r_) << SDL_GetError();
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(r_, &info);
        if (std::string(info.name) != "opengl") GTEST_SKIP() << "no GL renderer, only " << info.name;
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        opaque_ = Noise(48, 32, false);
        seeThrough_ = Noise(48, 32, true);
    }
    void TearDown() override {
        for (SDL_Texture* t : {opaque_, seeThrough_})
            if (t) SDL_DestroyTexture(t);
        if (r_) SDL_DestroyRenderer(r_);
        if (win_) SDL_DestroyWindow(win_);
        if (video_) {
            SDL_VideoQuit();
            // SDL keeps the X display's keymap after it quits; starting the
            // dummy driver puts back its own, which the other tests here read.
            if (SDL_VideoInit("dummy") == 0) SDL_VideoQuit();
        }
        // The other tests in this process meet the display they would have.
        if (displaySet_) {
            if (hadDisplay_) ::setenv("DISPLAY", oldDisplay_.c_str(), 1);
            else ::unsetenv("DISPLAY");
        }
        if (x_) {
            x_->Signal(SIGTERM);
            x_->Wait(10);
        }
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Random pixels: every edge and smooth-scaled sample differs from its neighbours.
    SDL_Texture* Noise(int w, int h, bool seeThrough) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        std::mt19937 rng(uint32_t(w * 31 + seeThrough));
        auto* px = static_cast<uint8_t*>(s->pixels);
        for (int i = 0; i < w * h * 4; ++i) px[i] = uint8_t(rng());
        if (!seeThrough)
            for (int i = 3; i < w * h * 4; i += 4) px[i] = 255;
        SDL_Texture* t = SDL_CreateTextureFromSurface(r_, s);
        SDL_FreeSurface(s);
        return t;
    }
    // The picture one way of drawing `draw` gives.
    std::vector<uint8_t> Picture(const std::function<void(DrawList&)>& draw, bool leaveOut, DrawList& list,
                                 bool exact = false) {
        list.SetHoldingBack(true);
        list.SetLeavingOut(leaveOut);
        list.SetSamplingExact(exact);
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r_, 20, 30, 40, 255);
        SDL_RenderClear(r_);
        draw(list);
        list.Flush(r_);
        std::vector<uint8_t> px(size_t(kW) * kH * 4);
        EXPECT_EQ(SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), kW * 4), 0) << SDL_GetError();
        SDL_RenderPresent(r_);
        return px;
    }

    // Every level of two pictures within `tolerance`; says where the worst is.
    static void ExpectAlike(const std::vector<uint8_t>& want, const std::vector<uint8_t>& got, int tolerance) {
        ASSERT_EQ(want.size(), got.size());
        int worst = 0, x = -1, y = -1;
        for (size_t i = 0; i < want.size(); ++i) {
            const int d = std::abs(int(want[i]) - int(got[i]));
            if (d > worst) {
                worst = d;
                x = int(i / 4) % kW;
                y = int(i / 4) / kW;
            }
        }
        EXPECT_LE(worst, tolerance) << "worst at " << x << "," << y;
    }

    fs::path dir_;
    std::unique_ptr<Child> x_;
    bool video_ = false;
    bool displaySet_ = false, hadDisplay_ = false;
    std::string oldDisplay_;
    SDL_Window* win_ = nullptr;
    SDL_Renderer* r_ = nullptr;
    SDL_Texture* opaque_ = nullptr;
    SDL_Texture* seeThrough_ = nullptr;
};
}  // namespace

TEST_F(GlPicture, LeavingCoveredDrawsOutChangesNothing) {
    SDL_Renderer* r = r_;
    SDL_Texture* opaque = opaque_;
    SDL_Texture* seeThrough = seeThrough_;
    const SDL_Color white{255, 255, 255, 255}, tint{230, 180, 120, 255};
    // An opaque fill that says so, as the renderer does for what hides what is under it.
    auto cover = [&](DrawList& l, SDL_FRect at, SDL_Color c) {
        const size_t first = l.Held();
        l.Fill(r, SDL_BLENDMODE_BLEND, c, &at);
        l.Covers(first, at);
    };
    // The whole picture in bands of colour changing from top to bottom, a row of quads.
    auto bands = [&](DrawList& l) {
        l.BeginQuads(nullptr, SDL_BLENDMODE_NONE);
        for (int i = 0; i < 4; ++i)
            l.Quad({-7.5f, float(i * 30), kW + 15.0f, 30}, {uint8_t(40 + 50 * i), 60, 200, 255},
                   {uint8_t(90 + 50 * i), 110, 150, 255}, {0, 0}, {0, 0});
        l.EndQuads(r);
    };
    struct Case {
        const char* what;
        std::function<void(DrawList&)> draw;
        int tolerance;       // levels: a gradient cut in two is coloured at the cut again
        bool leavesSomeOut;  // the case is there to be left out, partly or wholly
    } cases[] = {
        {"a stretched, tinted copy cut around an opaque fill",
         [&](DrawList& l) {
             l.Copy(r, opaque, SDL_BLENDMODE_BLEND, tint, {-3.3f, 2.6f, kW + 9.1f, kH - 4.2f}, 0, nullptr, SDL_FLIP_NONE);
             // Each edge a little short of a pixel's centre beside a cell's edge:
             // that pixel keeps the copy.
             cover(l, {24.6f, 16.55f, 110.7f, 70.85f}, {200, 40, 60, 255});
         },
         0, true},
        {"a mirrored, see-through copy cut around two covers",
         [&](DrawList& l) {
             l.Copy(r, seeThrough, SDL_BLENDMODE_BLEND, {255, 255, 255, 200}, {10, 10, 170, 90}, 0, nullptr,
                    SDL_RendererFlip(SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL));
             cover(l, {0, 0, 96, 64}, {10, 200, 60, 255});
             cover(l, {120, 40, 50, 70}, {10, 60, 200, 255});
             // Cut at many places near its far edges, at fractions of a pixel.
             for (int i = 0; i < 6; ++i) {
                 const float x = 3.37f + 29.3f * float(i);
                 l.Copy(r, opaque, SDL_BLENDMODE_BLEND, tint, {x, 70.61f, 27.9f, 33.3f}, 0, nullptr,
                        SDL_RendererFlip(SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL));
                 cover(l, {x + 0.1f * float(i), 70.0f + 0.13f * float(i), 16.0f + float(i), 17.0f + float(i)}, white);
             }
         },
         0, true},
        {"bands of colour cut around a cover",
         [&](DrawList& l) {
             bands(l);
             cover(l, {50, 17, 64, 71}, {250, 250, 250, 255});
         },
         1, true},
        {"a copy wholly under a cover, and one that shows two pixels",
         [&](DrawList& l) {
             l.Copy(r, opaque, SDL_BLENDMODE_ADD, white, {40, 30, 48, 32}, 0, nullptr, SDL_FLIP_NONE);
             cover(l, {32, 24, 72, 48}, {90, 90, 20, 255});
             l.Copy(r, opaque, SDL_BLENDMODE_ADD, white, {120, 30, 50, 32}, 0, nullptr, SDL_FLIP_NONE);
             cover(l, {112, 24, 56, 48}, {90, 90, 20, 255});
         },
         0, true},
        {"a cover reaching past the picture's edges",
         [&](DrawList& l) {
             l.Copy(r, opaque, SDL_BLENDMODE_NONE, white, {-20, -20, kW + 40.0f, kH + 40.0f}, 0, nullptr, SDL_FLIP_NONE);
             cover(l, {-10, -10, kW + 20.0f, 37.5f}, {0, 0, 0, 255});
             cover(l, {150.5f, 20, 100, 200}, {255, 0, 0, 255});
         },
         0, true},
        {"a cover hides only what was drawn before it",
         [&](DrawList& l) {
             l.Fill(r, SDL_BLENDMODE_NONE, {200, 10, 10, 255}, nullptr);
             cover(l, {40, 20, 120, 80}, {10, 200, 10, 255});
             const SDL_FRect after{60, 40, 60, 30};
             l.Fill(r, SDL_BLENDMODE_BLEND, {10, 10, 250, 128}, &after);
             l.Copy(r, seeThrough, SDL_BLENDMODE_BLEND, white, {70, 30, 48, 32}, 0, nullptr, SDL_FLIP_NONE);
         },
         0, true},
        {"a draw's covers do not hide its own earlier batch",
         [&](DrawList& l) {
             const size_t first = l.Held();
             bands(l);  // the draw's bands, then its texture, then what the two make opaque
             l.BeginQuads(opaque, SDL_BLENDMODE_BLEND);
             l.Quad({50, 30, 100, 60}, white, white, {0, 0}, {1, 1});
             l.EndQuads(r);
             l.Covers(first, {0, 0, float(kW), float(kH)});
         },
         0, false},
        {"a turned copy is left out only when all of it is covered",
         [&](DrawList& l) {
             const SDL_FPoint centre{24, 16};
             l.Copy(r, opaque, SDL_BLENDMODE_BLEND, white, {20, 20, 48, 32}, 30, &centre, SDL_FLIP_NONE);
             l.Copy(r, opaque, SDL_BLENDMODE_BLEND, tint, {120, 40, 48, 32}, -20, &centre, SDL_FLIP_NONE);
             l.Copy(r, seeThrough, SDL_BLENDMODE_BLEND, white, {60, 70, 48, 32}, 45, &centre, SDL_FLIP_NONE);
             cover(l, {10, 0, 70, 80}, {60, 60, 60, 255});  // the first's corners reach out of it
             cover(l, {90, 0, 110, 120}, {60, 60, 60, 255});
         },
         0, true},
        {"meshes and plain copies",
         [&](DrawList& l) {
             std::vector<SDL_Vertex> v{{{10, 10}, {250, 0, 0, 255}, {0, 0}},
                                       {{190, 20}, {0, 250, 0, 255}, {0, 0}},
                                       {{60, 110}, {0, 0, 250, 180}, {0, 0}}};
             std::vector<int> idx{0, 1, 2};
             l.Mesh(r, SDL_BLENDMODE_BLEND, v, idx);
             l.PlainCopy(r, seeThrough, SDL_BLENDMODE_BLEND, {255, 255, 255, 128}, {100, 60, 96, 64});
             cover(l, {0, 0, 100, 60}, {255, 255, 0, 255});
             cover(l, {90, 50, 110, 70}, {0, 255, 255, 255});
         },
         0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawList all, less;
        const std::vector<uint8_t> want = Picture(c.draw, false, all);
        const std::vector<uint8_t> got = Picture(c.draw, true, less);
        ExpectAlike(want, got, c.tolerance);
        EXPECT_EQ(all.Failed() + less.Failed(), 0u) << "SDL refused a draw";
        EXPECT_EQ(all.LeftOut() + all.Cut(), 0u);
        if (c.leavesSomeOut) {
            EXPECT_GT(less.LeftOut() + less.Cut(), 0u) << "nothing was left out";
        } else {
            EXPECT_EQ(less.LeftOut() + less.Cut(), 0u);
        }
    }
}

// Sampling nearest where texels land one to one on whole pixels gives the
// picture smooth scaling gives; anything short of that stays smooth.
TEST_F(GlPicture, ExactCopiesSampledNearestChangeNothing) {
    SDL_Renderer* r = r_;
    SDL_Texture* opaque = opaque_;
    SDL_Texture* seeThrough = seeThrough_;
    const SDL_Color white{255, 255, 255, 255}, tint{230, 180, 120, 170};
    const auto flipBoth = SDL_RendererFlip(SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL);
    // A part of a texture as the renderer draws a frame's parts: texels
    // [u, u + w) x [v, v + h) of a 48 x 32 texture, at (x, y).
    auto part = [&](DrawList& l, SDL_Texture* t, float x, float y, float u, float v, float w, float h) {
        l.BeginQuads(t, SDL_BLENDMODE_BLEND);
        l.Quad({x, y, w, h}, white, white, {u / 48, v / 32}, {(u + w) / 48, (v + h) / 32});
        l.EndQuads(r);
    };
    struct Case {
        const char* what;
        std::function<void(DrawList&)> draw;
        bool exact;  // every textured draw lands one to one
    } cases[] = {
        {"copies at whole pixels: opaque, see-through, tinted, mirrored, added",
         [&](DrawList& l) {
             l.Copy(r, opaque, SDL_BLENDMODE_NONE, white, {3, 4, 48, 32}, 0, nullptr, SDL_FLIP_NONE);
             l.Copy(r, seeThrough, SDL_BLENDMODE_BLEND, tint, {30, 20, 48, 32}, 0, nullptr, flipBoth);
             l.PlainCopy(r, seeThrough, SDL_BLENDMODE_ADD, white, {150, 90, 48, 32});
             l.Copy(r, opaque, SDL_BLENDMODE_BLEND, tint, {-20, 100, 48, 32}, 0, nullptr, SDL_FLIP_HORIZONTAL);
         },
         true},
        {"parts of a texture at whole pixels, and a copy cut around a cover",
         [&](DrawList& l) {
             part(l, seeThrough, 100, 10, 16, 8, 24, 16);
             part(l, opaque, 120, 40, 0, 0, 48, 32);
             l.Copy(r, opaque, SDL_BLENDMODE_BLEND, white, {10, 60, 48, 32}, 0, nullptr, SDL_FLIP_VERTICAL);
             const size_t first = l.Held();
             const SDL_FRect at{16, 64, 24, 16};
             l.Fill(r, SDL_BLENDMODE_NONE, {200, 40, 60, 255}, &at);
             l.Covers(first, at);
         },
         true},
        {"a third of a pixel off, a texel too wide, turned, half a texel in",
         [&](DrawList& l) {
             l.Copy(r, opaque, SDL_BLENDMODE_BLEND, white, {3.33f, 4, 48, 32}, 0, nullptr, SDL_FLIP_NONE);
             l.Copy(r, seeThrough, SDL_BLENDMODE_BLEND, white, {60, 10, 49, 32}, 0, nullptr, SDL_FLIP_NONE);
             l.Copy(r, opaque, SDL_BLENDMODE_BLEND, white, {120, 50, 48, 32}, 90, nullptr, SDL_FLIP_NONE);
             part(l, seeThrough, 20, 70, 8.5f, 4, 24, 16);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawList smooth, exact;
        const std::vector<uint8_t> want = Picture(c.draw, true, smooth, false);
        const std::vector<uint8_t> got = Picture(c.draw, true, exact, true);
        ExpectAlike(want, got, 0);
        EXPECT_EQ(smooth.Exact(), 0u);
        EXPECT_EQ(smooth.Failed() + exact.Failed(), 0u) << "SDL refused a draw";
        if (c.exact) {
            EXPECT_GT(exact.Exact(), 0u) << "nothing was sampled nearest";
        } else {
            EXPECT_EQ(exact.Exact(), 0u);
        }
    }
    // One texture drawn one to one between smooth draws of it, in one
    // picture: each keeps its own sampling, and the next picture starts smooth.
    auto mixed = [&](DrawList& l) {
        l.Copy(r, opaque, SDL_BLENDMODE_BLEND, white, {0.4f, 0, 60, 40}, 0, nullptr, SDL_FLIP_NONE);
        l.Copy(r, opaque, SDL_BLENDMODE_BLEND, white, {70, 10, 48, 32}, 0, nullptr, SDL_FLIP_NONE);
        l.Copy(r, seeThrough, SDL_BLENDMODE_BLEND, white, {20, 50, 48, 32}, 0, nullptr, SDL_FLIP_NONE);
        l.Copy(r, opaque, SDL_BLENDMODE_BLEND, white, {120, 60, 70, 50}, 0, nullptr, SDL_FLIP_NONE);
    };
    DrawList smooth, exact;
    const std::vector<uint8_t> want = Picture(mixed, true, smooth, false);
    ExpectAlike(want, Picture(mixed, true, exact, true), 0);
    EXPECT_EQ(exact.Exact(), 2u);
    ExpectAlike(want, Picture(mixed, true, smooth, false), 0);
}
