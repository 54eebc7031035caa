// Where the sounds sit between the speakers: the pan law, a sound's place by
// where it happens in the view, and the player's choice of mono.
#include <gtest/gtest.h>

#include <cmath>

#include "core/audio.h"
#include "core/sound_place.h"
#include "core/vk.h"
#include "sim.h"

namespace {

TEST(PanLaw, ConstantPowerFromSideToSide) {
    const double half = std::sqrt(0.5);
    struct Case {
        double pan, left, right;
    };
    const Case cases[] = {
        {-1, 1, 0},           {0, half, half},       {1, 0, 1},
        {-0.5, std::cos(M_PI / 8), std::sin(M_PI / 8)},  // a quarter of the way: left louder
        {0.5, std::sin(M_PI / 8), std::cos(M_PI / 8)},
        {-7, 1, 0},           {3, 0, 1},             // past the sides: at the side
        {std::nan(""), half, half},                 // no place: the middle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pan);
        const PanGains g = PanLaw(c.pan);
        EXPECT_NEAR(g.left, c.left, 1e-12);
        EXPECT_NEAR(g.right, c.right, 1e-12);
        EXPECT_NEAR(g.left * g.left + g.right * g.right, 1.0, 1e-12) << "the same loudness anywhere";
    }
}

TEST(SoundPlace, ByWhereTheSoundIsInTheView) {
    Sim s;
    s.Enter();
    s.Step();
    const double room = s.rt.world.RoomWidth();
    ASSERT_GT(room, 1000);
    struct Case {
        const char* what;
        View view;
        double x, pan;
    };
    const double edge = kPanAtViewEdge;
    const Case cases[] = {
        {"the view's middle", {200, 0, 1000, 600}, 700, 0},
        {"its left edge", {200, 0, 1000, 600}, 200, -edge},
        {"its right edge", {200, 0, 1000, 600}, 1200, edge},
        {"halfway to the left", {200, 0, 1000, 600}, 450, -edge / 2},
        {"three quarters right", {200, 0, 1000, 600}, 1075, edge * 0.75},
        {"beyond the left edge", {200, 0, 1000, 600}, 50, -edge},
        {"beyond the right edge", {200, 0, 1000, 600}, 1250, edge},
        // The arena wraps: a sound just past the arena's right end, seen from
        // a view at its left end, is heard where its copy is, at the left.
        {"round the wrap", {0, 0, 1000, 600}, room - 150, -edge},
        {"round the wrap the other way", {room - 1000, 0, 1000, 600}, 100, edge},
        // A view as wide as the arena or wider: no copy is nearer than the sound.
        {"a view wider than the arena", {-100, 0, room + 200, 600}, room, edge * (room / 2) / (room / 2 + 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s.rt.world.view = c.view;
        EXPECT_NEAR(PanAt(s.rt, c.x), c.pan, 1e-9);
    }
}

// The knight lands `dx` from the middle of the view; the place its landing is heard at.
double LandingPan(Sim& s, double dx) {
    oPlayer* p = s.Player();
    const View& v = s.rt.world.view;
    p->x = v.l + v.w / 2 + dx;
    p->y = 100;
    p->yy = 0;
    const int before = s.Count("snLand");
    for (int i = 0; i < 600 && s.Count("snLand") == before; ++i) s.Step();
    EXPECT_GT(s.Count("snLand"), before) << "the knight landed";
    return s.audio.LastPan("snLand");
}

TEST(SoundPlace, TheArenasSoundsWhereTheyHappenMenusBannersAndMusicInTheMiddle) {
    Sim s;
    s.Enter();
    s.Step(240);
    const View& v = s.rt.world.view;
    ASSERT_GT(s.Count("loop"), 0) << "the match music started";
    ASSERT_GT(s.Count("snHorn"), 0) << "the first team's banner sounded";
    EXPECT_EQ(s.audio.LastPan("loop"), kPanCentre);
    EXPECT_EQ(s.audio.LastPan("snHorn"), kPanCentre);
    // Each side of the view, and the middle.
    EXPECT_LT(LandingPan(s, -v.w * 0.4), -0.2);
    EXPECT_GT(LandingPan(s, v.w * 0.4), 0.2);
    EXPECT_NEAR(LandingPan(s, 0), 0, 0.05);
    // A flap is heard where the knight is too.
    s.Player()->x = v.l + v.w * 0.1;
    s.Press(s.Player()->up);
    EXPECT_LT(s.audio.LastPan(s.sounds.back()), -0.2) << s.sounds.back();
    // The pause's beep and the overlay's click, in the middle wherever the knight is.
    const int beeps = s.Count("beep"), clicks = s.Count("snMenuClick");
    s.Press(vk::Escape);
    ASSERT_GT(s.Count("beep"), beeps);
    ASSERT_GT(s.Count("snMenuClick"), clicks);
    EXPECT_EQ(s.audio.LastPan("beep"), kPanCentre);
    EXPECT_EQ(s.audio.LastPan("snMenuClick"), kPanCentre);
    s.Press(vk::Escape);
    // Mono: the sides as well.
    s.rt.settings.stereo = false;
    s.Step();
    EXPECT_EQ(LandingPan(s, -v.w * 0.4), kPanCentre);
    EXPECT_EQ(LandingPan(s, v.w * 0.4), kPanCentre);
}

TEST(SoundPlace, NeverChangesTheGame) {
    // The same match heard in stereo and in mono: the same sounds at the same
    // frames, the knight in the same place.
    auto run = [](bool stereo) {
        Sim s;
        s.rt.settings.stereo = stereo;
        s.Enter();
        std::vector<std::string> heard;
        for (int f = 0; f < 900; ++f) {
            if (f % 40 == 0) s.Down(s.Player()->up);
            if (f % 40 == 5) s.Up(s.Player()->up);
            if (f % 300 == 100) s.Down(s.Player()->right);
            if (f % 300 == 250) s.Up(s.Player()->right);
            const size_t before = s.sounds.size();
            s.Step();
            for (size_t i = before; i < s.sounds.size(); ++i) heard.push_back(std::to_string(f) + " " + s.sounds[i]);
        }
        return std::pair{heard, std::pair{s.Player()->x, s.Player()->y}};
    };
    const auto stereo = run(true), mono = run(false);
    EXPECT_GT(stereo.first.size(), 10u);
    EXPECT_EQ(stereo.first, mono.first);
    EXPECT_EQ(stereo.second, mono.second);
}

}  // namespace
