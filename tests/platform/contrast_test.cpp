// Every line the player reads stands out from what is behind it: the
// contrast of its letters against the picture under them, measured on real
// screenshots (the software renderer, the game's art and fonts) by the WCAG
// formula, is at least 4.5 : 1.
//
// Each line is found in the picture as the pixels that change when only that
// line is left out of an otherwise identical frame (two runs of the same
// game to the same frame): its letters are the lightest (or darkest) of
// those pixels, what is behind them the same pixels of the frame without it.
// Outlines and shadows count as neither: a line must read by its letters.
// TF_CONTRAST_REPORT=1 prints each line's figure; TF_KEEP_SHOTS=1 keeps the
// screenshots in the temporary folder.
#include <gtest/gtest.h>

#include "core/design_size.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/headless_game.h"
#include "core/frame.h"
#include "debug/script.h"
#include "fx/effects.h"
#include "match/game.h"
#include "match/unlocks.h"
#include "platform/sdl_module.h"
#include "player/player.h"
#include "roster/skins.h"

namespace fs = std::filesystem;

namespace {
constexpr double kLeastContrast = 4.5;
// A pixel belongs to the line when leaving the line out changes one of its
// channels by more than this.
constexpr int kChanged = 24;
// The share of the line's pixels lighter (or darker) than its letters' measure:
// the letters' solid insides, not their soft edges or rims.
constexpr double kLetterShare = 0.1;

double Channel(int c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double Luminance(uint32_t px) {
    return 0.2126 * Channel((px >> 16) & 0xff) + 0.7152 * Channel((px >> 8) & 0xff) + 0.0722 * Channel(px & 0xff);
}
double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// Forwards every draw to the screenshot renderer, except the text lines that
// contain `hidden`. The view and spaces are set on the wrapper, so they are
// handed on before each draw.
class LineLeftOut final : public Renderer {
public:
    LineLeftOut(Renderer& inner, std::string hidden) : in_(inner), hidden_(std::move(hidden)) {}
    bool Active() const override { return true; }
    void BeginFrame() override { Sync().BeginFrame(); }
    void EndFrame() override { Sync().EndFrame(); }
    int OutputWidth() const override { return in_.OutputWidth(); }
    int OutputHeight() const override { return in_.OutputHeight(); }
    void Clear(Color c) override { Sync().Clear(c); }
    void SetBlend(Blend b) override { Sync().SetBlend(b); }
    void Sprite(int s, int f, double x, double y, const DrawParams& p) override { Sync().Sprite(s, f, x, y, p); }
    void SpriteStretched(int s, int f, double x, double y, double w, double h, const DrawParams& p) override {
        Sync().SpriteStretched(s, f, x, y, w, h, p);
    }
    void Rect(double x1, double y1, double x2, double y2, Color c, double a) override { Sync().Rect(x1, y1, x2, y2, c, a); }
    void Circle(double x, double y, double r, Color c, double a) override { Sync().Circle(x, y, r, c, a); }
    void Fan(const std::vector<Point>& pts, Color c, double a) override { Sync().Fan(pts, c, a); }
    void Ring(double x, double y, double ro, double ri, double a0, double a1, Color c, double a) override {
        Sync().Ring(x, y, ro, ri, a0, a1, c, a);
    }
    void Text(double x, double y, std::string_view text, const TextParams& p) override {
        if (!hidden_.empty() && text.find(hidden_) != std::string_view::npos) {
            ++left_;
            return;
        }
        Sync().Text(x, y, text, p);
    }
    double TextWidth(const std::string& text, const TextParams& p) override { return Sync().TextWidth(text, p); }
    void MultiplyInverse(int s, int f, double x, double y, double w, double h, double level) override {
        Sync().MultiplyInverse(s, f, x, y, w, h, level);
    }
    int CanvasCreate(int w, int h) override { return Sync().CanvasCreate(w, h); }
    void CanvasTarget(int c) override { Sync().CanvasTarget(c); }
    void CanvasDraw(int c, double x, double y, double a) override { Sync().CanvasDraw(c, x, y, a); }
    void CanvasFree(int c) override { Sync().CanvasFree(c); }
    bool SavePng(const std::string& path) override { return in_.SavePng(path); }
    int LeftOut() const { return left_; }

private:
    Renderer& Sync() {
        in_.SetView(viewL_, viewT_, viewW_, viewH_);
        in_.SetScreenSize(screenW_, screenH_);
        in_.SetSpace(space_);
        return in_;
    }
    Renderer& in_;
    std::string hidden_;
    int left_ = 0;
};

// A game driven the same way each time: a room, start-up globals, a script
// and what a test does on given frames.
struct Drive {
    std::string room = "Room1";
    bool chooseCharacter = true;
    std::string script;
    long frames = 0;
    std::function<void(HeadlessGame&, long)> each = [](HeadlessGame&, long) {};
};

struct Picture {
    int w = 0, h = 0;
    std::vector<uint32_t> px;  // 0xRRGGBB
};

class ScreenshotContrast : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        const SdlModule* sdl = LoadSdlModule(error);
        ASSERT_NE(sdl, nullptr) << error;
        shots_ = sdl->openShots(kDesignWidth, kDesignHeight, error).release();
        ASSERT_NE(shots_, nullptr) << error;
        IMG_Init(IMG_INIT_PNG);
    }
    static void TearDownTestSuite() {
        delete shots_;
        shots_ = nullptr;
    }

    // The last frame of the drive as a picture, with the lines containing `hidden` left out.
    Picture Render(const Drive& d, const std::string& hidden, int* leftOut = nullptr) {
        HeadlessGame game;
        std::string error;
        EXPECT_TRUE(game.Prepare(1, error)) << error;
        game.rt.g.choosecharacter = d.chooseCharacter ? 1 : 0;
        Script script;
        EXPECT_TRUE(script.Parse(d.script, error)) << error;
        game.rt.world.EnterRoom(d.room);
        LineLeftOut shot(shots_->Gfx(), hidden);
        FrameReport report;
        for (long f = 0; f < d.frames; ++f) {
            script.Apply(f, game.rt.input, game.window, game.rt.world.screenW, game.rt.world.screenH);
            d.each(game, f);
            if (f == d.frames - 1) game.rt.gfx = &shot;
            RunFrame(game.rt, report);
        }
        EXPECT_EQ(shots_->LoadError(), "");
        const fs::path path = fs::temp_directory_path() /
                              ("tiltfeather_contrast_" + std::to_string(::getpid()) + "_" + std::to_string(++count_) + ".png");
        EXPECT_TRUE(shot.SavePng(path.string()));
        EXPECT_TRUE(shots_->Finish().empty());
        if (leftOut) *leftOut = shot.LeftOut();
        Picture p;
        if (SDL_Surface* s = IMG_Load(path.string().c_str())) {
            SDL_Surface* rgb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(s);
            p.w = rgb->w;
            p.h = rgb->h;
            for (int y = 0; y < rgb->h; ++y) {
                auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(rgb->pixels) + y * rgb->pitch);
                for (int x = 0; x < rgb->w; ++x) p.px.push_back(row[x] & 0xffffff);
            }
            SDL_FreeSurface(rgb);
        }
        if (!std::getenv("TF_KEEP_SHOTS")) fs::remove(path);
        return p;
    }

    // The contrast of the line containing `text` (letters lighter than what
    // is behind them, or darker) on the drive's last frame.
    double LineContrast(const Drive& d, const std::string& text, bool lightLetters) {
        int leftOut = 0;
        Picture with = Render(d, ""), without = Render(d, text, &leftOut);
        EXPECT_GT(leftOut, 0) << "\"" << text << "\" is drawn";
        EXPECT_EQ(with.px.size(), without.px.size());
        std::vector<double> letters, behind;
        for (size_t i = 0; i < with.px.size() && i < without.px.size(); ++i) {
            const uint32_t a = with.px[i], b = without.px[i];
            int most = 0;
            for (int sh : {0, 8, 16}) most = std::max(most, std::abs(int((a >> sh) & 0xff) - int((b >> sh) & 0xff)));
            if (most <= kChanged) continue;
            letters.push_back(Luminance(a));
            behind.push_back(Luminance(b));
        }
        EXPECT_GT(letters.size(), 50u) << "\"" << text << "\" shows";
        if (letters.empty()) return 0;
        std::sort(letters.begin(), letters.end());
        std::sort(behind.begin(), behind.end());
        const size_t k = size_t(kLetterShare * double(letters.size()));
        const double letter = lightLetters ? letters[letters.size() - 1 - k] : letters[k];
        return Contrast(letter, behind[behind.size() / 2]);
    }

    static ShotRenderer* shots_;
    int count_ = 0;
};
ShotRenderer* ScreenshotContrast::shots_ = nullptr;

// The select screen once it has faded in (the view drops in from above
// first), after `steps` presses of D along the roster.
Drive SelectScreen(int steps) {
    Drive d;
    d.frames = 700 + 40 * steps;
    for (int i = 0; i < steps; ++i) d.script += std::to_string(600 + 40 * i) + " press D\n";
    return d;
}

// The joust started at once with the same character, as a restart does.
Drive Joust(long frames) {
    Drive d;
    d.chooseCharacter = false;
    d.frames = frames;
    return d;
}

struct Line {
    const char* name;
    Drive drive;
    std::string text;
    bool light = true;
};
}  // namespace

TEST_F(ScreenshotContrast, EveryLineStandsOutFromWhatIsBehindIt) {
    Drive unlock = Joust(400);
    unlock.each = [](HeadlessGame& g, long f) {
        if (f == 340) UnlockSkin(g.rt, nullptr, kSireHelmstadt);
    };
    Drive beaten = Joust(380);
    beaten.each = [](HeadlessGame& g, long f) {
        if (f != 340) return;
        auto* e = MakeEffect(g.rt, 0, 0, -10, -1);
        e->GUI = true;
        e->enemybeaten = "Clancy Bucketeer";
        e->timer = 200;
        e->alphafadeout = 0.005;
    };
    // A banner made as the match makes it, `frames` after frame 340.
    auto banner = [](std::function<void(oGenericFadeoutEffect&)> kind, long frames) {
        Drive d = Joust(341 + frames);
        d.each = [kind](HeadlessGame& g, long f) {
            if (f != 340) return;
            auto* e = MakeEffect(g.rt, 0, 0, -200, -1);
            e->GUI = true;
            e->timer = 200;
            e->alphafadeout = 0.005;
            kind(*e);
        };
        return d;
    };
    Drive teamBeaten = banner([](oGenericFadeoutEffect& e) { e.teambeaten = "Three Bucketeers"; }, 30);
    Drive waveDefeated = banner([](oGenericFadeoutEffect& e) { e.wavedefeated = true; }, 30);
    Drive toggleHelp = SelectScreen(0);
    toggleHelp.script = "650 move 200 389\n";
    Drive settings = Joust(420);
    settings.script = "360 press ESCAPE\n380 click 1271 205\n";
    Drive defeat = Joust(1750);
    // Into the lava, life after life.
    defeat.script = "300 down A\n";
    Drive pause = Joust(400);
    pause.script = "360 press ESCAPE\n";
    Drive victory = Joust(1650);
    victory.script = "200 down F1\n201 press F8\n202 up F1\n";
    victory.each = [](HeadlessGame& g, long f) {
        if (f == 0) g.rt.g.debug = 1;
    };
    Drive prologue = victory;
    prologue.frames = 700;
    const Line lines[] = {
        {"the select screen's question", SelectScreen(0), "Who is up to the challenge?"},
        {"the abilities' hint", SelectScreen(0), "FOR INFO"},
        {"a locked character", SelectScreen(2), "Locked!"},
        {"how to unlock it", SelectScreen(2), "to unlock this character"},
        {"the new team's motto", Joust(150), "LET'S GET THEM"},
        {"the unlock banner", unlock, "You unlocked a new character!"},
        {"the defeat's taunt", defeat, "Try again"},
        {"the defeat's count of teams", defeat, "but it wasn't enough"},
        {"a beaten knight's name", beaten, "- Clancy Bucketeer -"},
        {"a beaten knight's line", beaten, "has been beaten!"},
        {"the victory's ending", victory, "Thanks for playing"},
        {"the victory's prologue", prologue, "PROLOGUE"},
        {"a beaten team's line", teamBeaten, "have been defeated!"},
        {"a beaten wave's title", waveDefeated, "Wave defeated!"},
        {"a beaten wave's line", waveDefeated, "more enemies on the way"},
        {"the player's row", Joust(400), "Sire Rouge"},
        {"the versus bar", Joust(400), "The Pyrehearts"},
        {"a toggle's help", toggleHelp, "Start the game with less"},
        {"the toggle's name", toggleHelp, "Heal Every Wave"},
        {"a settings row", settings, "MASTER VOLUME", false},
        {"the settings' keys hint", settings, "ARROW KEYS AND ANY FREE PAD WORK TOO", false},
        {"the settings' hint", settings, "ARROW KEYS AND ANY FREE PAD", false},
        {"the settings' keys help", settings, "LEFT / RIGHT: CHANGE", false},
        {"the pause's resume button", pause, "RESUME"},
        {"the defeat's same-character button", defeat, "SAME CHARACTER"},
        {"the pause's way to the title", pause, "TITLE"},
        {"the victory's choose button", victory, "CHOOSE CHARACTERS"},
    };
    for (const Line& l : lines) {
        const double c = LineContrast(l.drive, l.text, l.light);
        EXPECT_GE(c, kLeastContrast) << l.name << ": \"" << l.text << "\"";
        if (std::getenv("TF_CONTRAST_REPORT")) std::printf("  %-36s %5.2f : 1\n", l.name, c);
    }
}
