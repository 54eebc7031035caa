// The arena's blocks and platform images, and how they fall apart.
#include <algorithm>

#include "arena/blocks.h"
#include "enemy/enemy.h"
#include "fx/effects.h"
#include "sim.h"

namespace {
// The box of an object, for comparing a block with its picture.
double Centre(const Object& o) {
    Box b = o.BBox();
    return (b.l + b.r) / 2;
}
}  // namespace

TEST(Arena, EveryBlockMovesWithItsPictureThroughTheCollapse) {
    Sim s;
    s.Enter();
    s.Step();
    // Each piece of the arena: where its block starts, the way it goes, and
    // its picture (found as the picture whose box meets the block's).
    struct Piece {
        double blockLeft;
        double dx, dy;  // per frame once moving
        oWall* block = nullptr;
        Object* picture = nullptr;
        double bx0 = 0, by0 = 0, px0 = 0, py0 = 0;
    };
    std::vector<Piece> pieces = {
        {150, -0.5, 0}, {1008, 0.5, 0}, {1866, 0.5, 0}, {350, -0.5, 0}, {1666, 0.5, 0}, {500, 0, 0.5},
    };
    for (Piece& c : pieces) {
        s.rt.world.With<oWall>([&](oWall& w) { if (w.x == c.blockLeft) c.block = &w; });
        ASSERT_NE(c.block, nullptr) << c.blockLeft;
        auto meets = [&](Object& o) {
            Box a = c.block->BoxAt(c.block->x, c.block->y + 1), b = o.BBox();
            if (Overlap(a, b) && !c.picture) c.picture = &o;
        };
        if (c.block->lowerfloor) s.rt.world.With<oPlat1>(meets);
        else s.rt.world.With<oPlat2>(meets);
        ASSERT_NE(c.picture, nullptr) << "the block at " << c.blockLeft << " has a picture";
        c.bx0 = c.block->x, c.by0 = c.block->y, c.px0 = c.picture->x, c.py0 = c.picture->y;
    }
    EXPECT_EQ(s.rt.world.Count<oPlat2>() + s.rt.world.Count<oPlat1>(), int(pieces.size()));
    // Both stages as the waves start them: 9 seconds already counted.
    ActivateUpperStage(s.rt);
    ActivateLowerStage(s.rt);
    s.rt.world.With<oWall>([](oWall& w) { w.timer = 540; });
    s.rt.world.With<oPlat1>([](oPlat1& p) { p.timer = 540; });
    s.rt.world.With<oPlat2>([](oPlat2& p) { p.timer = 540; });
    s.Player()->y = -1000;
    s.Player()->respawningoutofbounds = true;
    for (int u = 1; u <= 1000; ++u) {
        s.Step();
        s.Player()->y = -1000;
        const double moving = std::max(0, u - 360);
        for (const Piece& c : pieces) {
            const double bdx = c.block->x - c.bx0, bdy = c.block->y - c.by0;
            const double pdx = c.picture->x - c.px0, pdy = c.picture->y - c.py0;
            ASSERT_EQ(bdx, c.dx * moving) << "block at " << c.blockLeft << ", update " << u;
            ASSERT_EQ(bdy, c.dy * moving) << "block at " << c.blockLeft << ", update " << u;
            if (c.block->lowerfloor) {
                // The floor's picture tests its timer before counting: it follows a frame later.
                ASSERT_EQ(pdy, c.dy * std::max(0.0, moving - 1)) << "update " << u;
                ASSERT_EQ(pdx, 0);
            } else {
                ASSERT_EQ(pdx, bdx) << "the picture of the ledge at " << c.blockLeft << ", update " << u;
                ASSERT_EQ(pdy, 0);
                ASSERT_EQ(Centre(*c.picture) - Centre(*c.block), c.px0 - c.bx0 - 192)
                    << "the picture stays centred under its block";
            }
        }
    }
}

TEST(Arena, AKnightOnTheSinkingFloorRidesItDownWithOneLanding) {
    Sim s;
    s.Enter();
    s.rt.world.With<oEnemySpawner>([&](oEnemySpawner& e) { s.rt.world.Destroy(&e); });
    s.Step(70);  // the knight has landed on the floor, and its dust has gone
    oPlayer* p = s.Player();
    ASSERT_TRUE(p->touchground);
    auto dust = [&] {
        int n = 0;
        s.rt.world.With<oGenericFadeoutEffect>([&](oGenericFadeoutEffect& e) { n += e.sprite_index == SPR(sDust); });
        return n;
    };
    ASSERT_EQ(dust(), 0);
    ActivateLowerStage(s.rt);
    s.rt.world.With<oWall>([](oWall& w) { if (w.lowerfloor) w.timer = 900; });
    s.rt.world.First<oPlat1>()->timer = 900;
    s.sounds.clear();
    const double y0 = p->y;
    int airborne = 0, dusty = 0;
    // Until the floor has taken the knight down to the lava (the knight is lost 1300 px down).
    for (int f = 0; f < 455; ++f) {
        s.Step();
        airborne += !p->touchground;
        dusty += dust() > 0;
    }
    EXPECT_EQ(s.Count("snLand"), 0) << "no landing while it rides the floor down";
    EXPECT_EQ(dusty, 0) << "no landing dust";
    EXPECT_EQ(airborne, 0);
    EXPECT_NEAR(p->y - y0, 227.5, 1) << "down with the floor, 0.5 px a frame";
    // Dropped onto the sinking floor from a little higher: one landing.
    p->y -= 60;
    p->yy = 0;
    s.sounds.clear();
    s.Step(30);
    EXPECT_EQ(s.Count("snLand"), 1);
}

TEST(Arena, LowerFloorSinksAndIsRemovedFarBelow) {
    Sim s;
    s.Enter();
    s.Step();
    oWall* floor = nullptr;
    s.rt.world.With<oWall>([&](oWall& w) { if (w.lowerfloor) floor = &w; });
    ASSERT_NE(floor, nullptr);
    EXPECT_FALSE(floor->visible) << "the lower floor is shown by its platform image";
    oPlat1* img = s.rt.world.First<oPlat1>();
    ActivateLowerStage(s.rt);
    floor->timer = img->timer = 900;
    s.Player()->y = -1000;
    s.Player()->respawningoutofbounds = true;
    double y0 = floor->y, iy0 = img->y;
    s.Step(10);
    EXPECT_EQ(floor->y, y0 + 5);
    EXPECT_EQ(img->y, iy0 + 4.5) << "the image tests its timer before counting: one frame later";
    Handle h = s.rt.world.HandleOf(floor);
    s.Step(2000);
    EXPECT_EQ(s.rt.world.Get(h), nullptr);
    EXPECT_NE(s.rt.world.First<oPlat1>(), nullptr) << "the image is never removed";
}

TEST(Arena, SlidingLedgeLiftsAnEnemyItRunsInto) {
    Sim s;
    s.Enter();
    s.Step();
    oPlat2* p = s.rt.world.First<oPlat2>();
    p->activated = true;
    p->timer = 1000;
    auto* e = s.rt.world.Create<oEnemy>(p->x, p->y + 20, 1);
    double y0 = e->y;
    s.rt.g.pause = 0;
    p->Update();
    EXPECT_EQ(e->y, y0 - 10);
}

TEST(Arena, PausedBlocksStayPut) {
    Sim s;
    s.Enter();
    s.Step();
    ActivateUpperStage(s.rt);
    s.rt.world.With<oWall>([](oWall& w) { w.timer = 1000; });
    s.rt.g.pause = 1;
    std::vector<double> xs;
    s.rt.world.With<oWall>([&](oWall& w) { xs.push_back(w.x); });
    s.Step(30);
    size_t i = 0;
    s.rt.world.With<oWall>([&](oWall& w) { EXPECT_EQ(w.x, xs[i++]); });
}

// Inside the frame loop a knight's tests against the blocks read boxes the
// world keeps, two blocks side by side, from one test to the next; outside
// it every test works the boxes out. Both find each block of a row of one
// to five (the odd one out of the pairs too), and neither finds a block the
// knight's box only touches.
TEST(Arena, AKnightStandsOnEveryBlockOfARowOfAnyLength) {
    struct Case {
        double shift;  // the knight's box's left edge from the block's left edge, px
        bool stands;
    };
    for (int blocks = 1; blocks <= 5; ++blocks) {
        for (int on = 0; on < blocks; ++on) {
            for (const Case& c : {Case{0, true}, Case{-0.5, true}, Case{0, false}}) {
                Sim s;
                s.Enter();
                s.rt.world.With<oWall>([&](oWall& w) { s.rt.world.Destroy(&w); });
                s.rt.world.With<oEnemySpawner>([&](oEnemySpawner& e) { s.rt.world.Destroy(&e); });
                s.Player()->y = -1000;
                s.Player()->respawningoutofbounds = true;
                s.Step();
                std::vector<oWall*> row;
                for (int i = 0; i < blocks; ++i) row.push_back(s.rt.world.Create<oWall>(100.0 + 300 * i, 600));
                const Box wall = row[size_t(on)]->BBox();
                auto* e = s.rt.world.Create<oEnemy>(0, 0, 1);
                e->insidebounds = true;
                const Box knight = e->BBox();
                // Resting on the block's top; the last case just past its right edge.
                const double left = c.stands ? wall.l + c.shift : wall.r;
                e->x += left - knight.l;
                e->y += wall.t - knight.b;
                const double x0 = e->x, y0 = e->y;
                const std::string what = std::to_string(blocks) + " blocks, on block " + std::to_string(on) +
                                         ", shifted " + std::to_string(c.shift) + (c.stands ? "" : ", past it");
                EXPECT_EQ(SolidAt(*e, x0, y0 + 1), c.stands) << what << ", outside the frame loop";
                EXPECT_FALSE(SolidAt(*e, x0, y0)) << what;
                s.Step();
                EXPECT_EQ(e->touchground, c.stands) << what << ", in the knight's update";
            }
        }
    }
}
