// The camera with several knights: every knight in the arena framed, one
// falling back in from above left out until it is back, and player 1 with the
// largest group that fits when they spread too wide.
#include "enemy/enemy.h"
#include "player/knights.h"
#include "scene/camera.h"
#include "sim.h"

// Checks the choice of knights by itself, on plain positions, without running the game.
TEST(CoopCamera, PlayerOneAndTheLargestGroupThatFitsAreFramed) {
    struct Case {
        const char* what;
        std::vector<FramedKnight> knights;
        // The greatest distance allowed between the leftmost and the rightmost framed knight.
        double widest;
        // One bit for each player, with player n at bit n - 1: 0b101 is players 1 and 3.
        unsigned framed;
    };
    // In the fifth row all four span 2050 - 350 = 1700, over 1500, while players 1 to 3 span 1050
    // and fit. In the sixth, 1200 to 2200 is 1000, within 1100, and holds three knights, against
    // two for the group with player 2.
    const Case cases[] = {
        {"close together: all", {{600, 1}, {900, 2}}, 1500, 0b11},
        {"one above the arena waits", {{600, 1}, {900, 2, true}, {1200, 3}}, 1500, 0b101},
        {"all above: all", {{600, 1, true}, {900, 2, true}}, 1500, 0b11},
        {"too far apart: player 1 alone", {{350, 1}, {2050, 2}}, 1500, 0b01},
        {"player 1 and the pair beside it", {{350, 1}, {1000, 2}, {1400, 3}, {2050, 4}}, 1500, 0b0111},
        {"the pair over the lone one on the other side", {{1200, 1}, {300, 2}, {2100, 3}, {2200, 4}}, 1100, 0b1101},
        {"player 1 out: the largest group", {{300, 2}, {1900, 3}, {2000, 4}}, 1000, 0b1100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FramedKnights(c.knights, c.widest), c.framed);
    }
}

namespace {
struct TwoKnights : Sim {
    explicit TwoKnights(int displayW = 1366, int displayH = 768) : Sim(false) {
        window.displayW = displayW;
        window.displayH = displayH;
        rt.settings.fullscreen = true;
        // Hold looks up knights 1 and 2 by number, so the second has to join before the game is
        // entered.
        rt.players.Join(Device::Keyboard3);
        Enter();
        Step();
        // Spawners go before the enemies, so that hundreds of held frames pass without a fight
        // disturbing the knights.
        rt.world.With<oEnemySpawner>([&](oEnemySpawner& s) { rt.world.Destroy(&s); });
        rt.world.With<oEnemy>([&](oEnemy& e) { rt.world.Destroy(&e); });
        Step();
    }
    // Holds both knights still where they are put, for `frames` frames.
    void Hold(double x1, double y1, double x2, double y2, int frames, bool secondAbove = false) {
        // Position and speeds are set again before every step, so movement from one frame cannot
        // build up over the next.
        for (int i = 0; i < frames; ++i) {
            for (int n = 1; n <= 2; ++n) {
                oPlayer* p = PlayerKnight(rt.world, n);
                p->x = n == 1 ? x1 : x2;
                p->y = n == 1 ? y1 : y2;
                p->xx = p->yy = p->forcexx = 0;
                // Written every frame, so a later Hold without secondAbove clears it again.
                p->respawningoutofbounds = n == 2 && secondAbove;
                RigInit(p->rig, p->x, p->y);
            }
            Step();
        }
    }
};
}  // namespace

TEST(CoopCamera, TwoFarApartKnightsAreBothInView) {
    TwoKnights s;
    // The long hold gives the camera time to settle before the view is measured.
    s.Hold(450, 300, 1950, 700, 400);
    const View& v = s.rt.world.view;
    for (int n = 1; n <= 2; ++n) {
        const oPlayer* p = PlayerKnight(s.rt.world, n);
        EXPECT_GT(p->x, v.l + 50) << "knight " << n << " in view [" << v.l << " .. " << v.l + v.w << "]";
        EXPECT_LT(p->x, v.l + v.w - 50) << "knight " << n;
        EXPECT_GT(p->y, v.t + 50) << "knight " << n << " in view [" << v.t << " .. " << v.t + v.h << "]";
        EXPECT_LT(p->y, v.t + v.h - 50) << "knight " << n;
    }
    EXPECT_GT(v.w, 1800) << "the view zoomed out to hold both";
}

TEST(CoopCamera, KnightsBySideStayInViewOnANarrowPicture) {
    struct Case {
        const char* what;
        double x1, x2;
    };
    const Case cases[] = {{"by the left side", 150, 1300}, {"by the right side", 1100, 2250}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TwoKnights s(1024, 768);
        s.Hold(c.x1, 600, c.x2, 600, 400);
        const View& v = s.rt.world.view;
        // If the view covered the whole room, the checks below would pass wherever the camera
        // stood.
        ASSERT_LT(v.w, s.rt.world.RoomWidth()) << "4:3 shows less than the arena's width";
        for (double x : {c.x1, c.x2}) {
            EXPECT_GT(x, v.l + 40) << "view [" << v.l << " .. " << v.l + v.w << "]";
            EXPECT_LT(x, v.l + v.w - 40) << "view [" << v.l << " .. " << v.l + v.w << "]";
        }
    }
}

TEST(CoopCamera, AKnightFallingBackInFromAboveIsNotFramedUntilItIsBack) {
    TwoKnights s;
    oCamara* cam = s.rt.world.First<oCamara>();
    ASSERT_TRUE(cam);
    // Were knight 2 framed as well, the middle would be x 1200 and y -150, far from player 1's 900
    // and 600.
    s.Hold(900, 600, 1500, -900, 200, true);
    EXPECT_NEAR(cam->xTo, 900, 2) << "only player 1 is followed";
    EXPECT_NEAR(cam->yTo, 600, 2);
    // Two frames are enough because the camera's target is checked, not the view: (900 + 1500) / 2
    // = 1200.
    s.Hold(900, 600, 1500, 600, 2);
    EXPECT_NEAR(cam->xTo, 1200, 2) << "back in the arena: both";
}
