// Where the screens put things: nothing covers anything it should not.
#include <functional>
#include <set>

#include "arena/blocks.h"
#include "enemy/enemy.h"
#include "fx/effects.h"
#include "match/screens/banners.h"
#include "match/unlocks.h"
#include "recording_renderer.h"
#include "roster/skins.h"
#include "scene/dressing.h"
#include "sim.h"

namespace {
// Boxes come back in drawing order, and the list is empty when the sprite was not drawn.
std::vector<Box> Boxes(const RecordingRenderer& rec, int sprite) {
    std::vector<Box> out;
    for (auto& c : rec.calls)
        if (c.sprite == sprite) out.push_back(RecordingRenderer::BoxOf(c));
    return out;
}

// A banner of one kind in a running joust, drawn for `frames` frames.
struct BannerScene {
    Sim s;
    RecordingRenderer rec;
    BannerScene() {
        // The renderer is a pointer to this object's own recorder, so a scene is built in place
        // and handed on by reference.
        s.rt.gfx = &rec;
        s.Enter();
        s.Step(200);
    }
};
}  // namespace

TEST(Layout, TheBeatenKnightsLineIsAnOrnamentClearOfTheVersusBar) {
    BannerScene b;
    auto* e = MakeEffect(b.s.rt, 0, 0, -10, -1);
    e->GUI = true;
    e->enemybeaten = "Clancy Bucketeer (again)";
    // The timer is set well above the 30 steps run below, so the line is still showing when it is
    // looked up.
    e->timer = 120;
    e->alphafadeout = 0.005;
    b.s.Step(30);
    const auto* line = b.rec.FindText("- Clancy Bucketeer (again) -");
    ASSERT_NE(line, nullptr) << "the at-signs are gone, the dashes stay";
    const Box text = b.rec.BoxOf(*line);
    auto flourishes = Boxes(b.rec, SPR(sFlourish));
    ASSERT_EQ(flourishes.size(), 2u);
    // A box has lost the scale and alpha, so the calls themselves are gathered for the mirror and
    // fade checks. The order matters: the left flourish is expected to be drawn first.
    std::vector<RecordingRenderer::Call> marks;
    for (auto& c : b.rec.calls)
        if (c.sprite == SPR(sFlourish)) marks.push_back(c);
    EXPECT_LT(marks[0].x, text.l) << "one left of the name";
    EXPECT_GT(marks[1].x, text.r) << "one right of it";
    EXPECT_EQ(marks[0].p.xscale, -marks[1].p.xscale) << "mirrored";
    EXPECT_EQ(marks[0].p.alpha, line->p.alpha);
    // at(0) throws if the plate was not drawn, which fails the test instead of comparing an empty
    // box.
    const Box plate = Boxes(b.rec, SPR(sGUIEnemyBeaten)).at(0);
    for (int bar : {SPR(sGUIVersus), SPR(sGUIVersuslogo)})
        for (const Box& v : Boxes(b.rec, bar)) EXPECT_FALSE(Overlap(plate, v)) << Sprites().Get(bar).name;
}

// The lower bands' faces: the defeat's winning leader and the unlock
// banner's new character stand inside their band, beside its line.
TEST(Layout, TheFacesOfTheLowerBandsSitInsideTheirBand) {
    struct Case {
        const char* name;
        std::function<void(BannerScene&)> start;
        // Left empty, the key is read from the game's skin table after the banner has started, so
        // the face is checked against the skin the character has then.
        std::string key;  // the character whose face is drawn
        // Null means the case has no line to check and ends after the face.
        const char* line;
    };
    const Case cases[] = {
        {"defeat",
         [](BannerScene& b) {
             b.s.GameObj()->lost = true;
             auto* e = MakeEffect(b.s.rt, 0, 0, -10, -1);
             e->GUI = true;
             e->youlost = true;
             // Far longer than the 60 steps below, so the banner cannot run out before it is
             // measured.
             e->timer = 100000;
         },
         "bucketeer3", nullptr},
        {"unlock", [](BannerScene& b) { UnlockSkin(b.s.rt, nullptr, kSireHelmstadt); }, "", "You unlocked a new character!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BannerScene b;
        c.start(b);
        // Forgets what was drawn while the scene was set up, so the band and faces found below
        // belong to the banner.
        b.rec.calls.clear();
        b.s.Step(60);
        // The lower band: the band image drawn half as tall.
        Box band{};
        for (auto& call : b.rec.calls)
            if (call.sprite == SPR(sGUINewTeam) && call.p.yscale == 0.5) band = RecordingRenderer::BoxOf(call);
        // The band starts as an all-zero box, so this fails when no half-height band was drawn: 0
        // is not greater than 0.
        ASSERT_GT(band.b, band.t);
        // The expected head sprite is found by putting the skin on a default set of parts, so the
        // test names a character and not an image.
        const PartImages parts = [&] {
            PartImages p = PartImages::Default();
            SetSkin(p, c.key.empty() ? b.s.GameObj()->skin[size_t(kSireHelmstadt)] : c.key);
            return p;
        }();
        // The edge checks run only for faces that are found. Without this count a missing face
        // would pass unnoticed, and a second one in the lower half would too.
        int drawn = 0;
        for (auto& call : b.rec.calls) {
            // The enemy rows at the top draw the same head (hidden on defeat).
            if (call.sprite != parts.knightheadsprite || call.space != Space::Screen || call.y < b.s.rt.world.screenH / 2)
                continue;
            const Box face = RecordingRenderer::BoxOf(call);
            EXPECT_GE(face.t, band.t) << "not across the band's top edge";
            EXPECT_LE(face.b, band.b) << "nor its bottom edge";
            ++drawn;
        }
        EXPECT_EQ(drawn, 1);
        if (!c.line) continue;
        // The unlock line sits between two gold ornaments, mirrored, inside the band too.
        const auto* line = b.rec.FindText(c.line);
        ASSERT_NE(line, nullptr) << "the line, without dashes";
        const Box text = b.rec.BoxOf(*line);
        // As with the flourishes, the left ornament must be the first one drawn, since the marks
        // are told apart by order alone.
        std::vector<RecordingRenderer::Call> marks;
        for (auto& call : b.rec.calls)
            if (call.sprite == SPR(sOrnament)) marks.push_back(call);
        ASSERT_EQ(marks.size(), 2u);
        EXPECT_LT(marks[0].x, text.l);
        EXPECT_GT(marks[1].x, text.r);
        EXPECT_EQ(marks[0].p.xscale, -marks[1].p.xscale);
        for (auto& m : marks) {
            const Box o = RecordingRenderer::BoxOf(m);
            EXPECT_GE(o.t, band.t);
            EXPECT_LE(o.b, band.b);
        }
    }
}

TEST(Layout, TheGoldStatueAndItsPlaqueStandClearOfTheKnightAndEachOther) {
    Sim s(true);
    RecordingRenderer rec;
    s.rt.gfx = &rec;
    // Every character counts as beaten before the room is entered, which is the condition for the
    // statue to show.
    s.rt.g.charactersbeaten = Globals::kRosterSize;
    s.Enter();
    s.Step(100);
    const auto statue = Boxes(rec, SPR(sGold3)), plaque = Boxes(rec, SPR(sGold4));
    ASSERT_EQ(statue.size(), 1u) << "shown on the select screen when every character is beaten";
    ASSERT_EQ(plaque.size(), 1u);
    EXPECT_FALSE(Overlap(statue[0], plaque[0]));
    const oPlayer* p = s.Player();
    // The box is 260 wide and 240 high around the player's position, mostly above it: a player at
    // (500, 600) gives 370 to 630 across and 370 to 610 down.
    const Box knight{p->x - 130, p->y - 230, p->x + 130, p->y + 10};  // the knight with its select arrows
    EXPECT_FALSE(Overlap(statue[0], knight));
    EXPECT_FALSE(Overlap(plaque[0], knight));
    for (int arrow : {SPR(sGUIChooseCharArrows)})
        for (const Box& a : Boxes(rec, arrow)) {
            EXPECT_FALSE(Overlap(statue[0], a));
            EXPECT_FALSE(Overlap(plaque[0], a));
        }
    // Walls marked as the lower floor are left out, so the statue is compared with the raised
    // ledges only.
    s.rt.world.With<oWall>([&](oWall& w) {
        if (!w.lowerfloor) {
            EXPECT_FALSE(Overlap(statue[0], w.BBox())) << "clear of the ledges";
        }
    });
}

TEST(Layout, ConfettiShowsEveryColourAtOnce) {
    Sim s;
    s.Enter();
    s.Step(2);
    // No step follows the bursts, so the frames read below are the ones the pieces were created
    // with, not ones reached by animation.
    for (int i = 0; i < 20; ++i) ConfettiBurst(s.rt);
    std::set<int> frames;
    s.rt.world.With<oGenericFadeoutEffect>([&](oGenericFadeoutEffect& e) {
        // Other effects can share this type, so the sprite picks out the confetti. The set counts
        // a repeated frame once, making its size the number of different colours.
        if (e.sprite_index == SPR(sConfetti)) frames.insert(e.Frame());
    });
    EXPECT_GE(frames.size(), 6u) << "pieces start on colours of their own";
}
