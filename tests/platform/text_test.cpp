// Text measured with the real fonts on SDL's software renderer: the names of
// the tournament and of the roster fit the rows of the match display.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <memory>

#include "core/text_fit.h"
#include "match/game.h"
#include "match/screens/match_display.h"
#include "match/tournament.h"
#include "platform/sdl_renderer.h"
#include "player/player.h"
#include "roster/skins.h"

namespace {
// Each test gets a real renderer with no window: a surface in memory, SDL's software renderer
// drawing on it, and an SdlRenderer holding the opened fonts. Each is built on the one before, so
// SetUp stops at the first that fails and TearDown takes them down in reverse.
struct SoftwareText : ::testing::Test {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<SdlRenderer> gfx;
    void SetUp() override {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kDesignWidth, kDesignHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        // A failed ASSERT leaves SetUp at once and the test body is skipped, but TearDown still
        // runs, which is why it checks the pointers.
        ASSERT_NE(surface, nullptr);
        sdl = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(sdl, nullptr);
        gfx = std::make_unique<SdlRenderer>(sdl, 1.0);
        std::string error;
        ASSERT_TRUE(gfx->OpenFonts(error)) << error;
        gfx->SetSpace(Space::Screen);
    }
    void TearDown() override {
        // gfx was built on the raw `sdl` pointer, so it goes before the renderer does.
        gfx.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }
};
}  // namespace

TEST_F(SoftwareText, EveryKnightsNameFitsBeforeItsEggs) {
    oGame table;
    BuildTournament(table);
    TextParams t;
    t.font = Font::Small;
    double widest = 0;
    for (const std::string& name : table.knightnames) {
        // FitLine may lower the scale in the parameters it is given, so each name starts from a
        // fresh copy, while `t` keeps the full size for `widest`.
        TextParams p = t;
        std::string drawn = FitLine(*gfx, name, p, kEnemyNameRoom);
        EXPECT_EQ(drawn, name) << "no name loses letters";
        EXPECT_LE(gfx->TextWidth(drawn, p), kEnemyNameRoom) << name;
        widest = std::max(widest, gfx->TextWidth(name, t));
    }
    // Widths of zero would pass every check in the loop, so one name must fill more than half the
    // room.
    EXPECT_GT(widest, kEnemyNameRoom / 2) << "the widths are real";
}

TEST_F(SoftwareText, EveryCharactersNameFitsItsRow) {
    for (const std::string& key : RosterKeys()) {
        const std::string& name = FindCharacter(key)->playername;
        TextParams p;
        p.font = Font::Small;
        std::string drawn = FitLine(*gfx, name, p, kPlayerNameRoom);
        EXPECT_EQ(drawn, name);
        EXPECT_LE(gfx->TextWidth(drawn, p), kPlayerNameRoom) << name;
    }
}

TEST_F(SoftwareText, ShrinkingAndCuttingFitTheRoom) {
    TextParams p;
    p.font = Font::Normal;
    const std::string line = "Clancy Bucketeer (again) and his brothers";
    const double full = gfx->TextWidth(line, p);
    ASSERT_GT(full, 100);
    TextParams shrunk = p;
    // A tenth too wide is cured by scale alone, so the text comes back whole.
    EXPECT_EQ(FitLine(*gfx, line, shrunk, full * 0.9), line);
    EXPECT_LT(shrunk.scale, 1);
    EXPECT_LE(gfx->TextWidth(line, shrunk), full * 0.9);
    TextParams cut = p;
    // Half the width is out of reach even at kSmallestFit, so letters go as well.
    std::string drawn = FitLine(*gfx, line, cut, full / 2);
    EXPECT_EQ(cut.scale, kSmallestFit);
    // These three bytes are one character in UTF-8, the ellipsis, hence the 3 in both substr
    // calls.
    EXPECT_EQ(drawn.substr(drawn.size() - 3), "\xE2\x80\xA6");
    EXPECT_LE(gfx->TextWidth(drawn, cut), full / 2);
    // rfind from position 0 can only match at the start, so a result of 0 means "begins with".
    EXPECT_EQ(line.rfind(drawn.substr(0, drawn.size() - 3), 0), 0u) << "the start of the line is kept";
}

TEST_F(SoftwareText, TheHeadlessEstimateIsNeverNarrower) {
    // Layouts checked without fonts (the null renderer) hold with the fonts.
    oGame table;
    BuildTournament(table);
    NullRenderer estimate;
    for (Font f : {Font::Small, Font::Normal, Font::Big, Font::Huge}) {
        TextParams p;
        p.font = f;
        // Both renderers measure with the same unshrunk parameters, so the comparison is of the
        // widths alone.
        for (const std::string& name : table.knightnames)
            EXPECT_GE(estimate.TextWidth(name, p), gfx->TextWidth(name, p)) << name << " in font " << int(f);
    }
}

namespace {
int OpenFileDescriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}
}  // namespace

// Text of a size not drawn before (a shrunk name, a new window size) opens
// its face in the middle of a frame: from the bytes read at the start, with
// no file opened (nor left open: one per face and size would soon reach the
// limit of open files).
TEST_F(SoftwareText, ASizeFirstMetMidGameOpensNoFile) {
    const int before = OpenFileDescriptors();
    for (Font f : {Font::Small, Font::Normal, Font::Big, Font::Huge})
        for (double scale = 0.45; scale < 3.0; scale += 0.1) {
            TextParams p;
            p.font = f;
            p.scale = scale;
            EXPECT_GT(gfx->TextWidth("Sire Rouge", p), 0) << int(f) << " at " << scale;
        }
    EXPECT_EQ(OpenFileDescriptors(), before);
}

TEST(Fonts, OneFamilyForEverySize) {
    for (Font f : {Font::Small, Font::Normal, Font::Big, Font::Huge}) {
        const std::string path = FontPath(f);
        EXPECT_NE(path.find("LeagueSpartan-"), std::string::npos) << path;
    }
}
