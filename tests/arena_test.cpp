// The arena's blocks and platform images, and how they fall apart.
#include "arena/blocks.h"
#include "enemy/enemy.h"
#include "sim.h"

TEST(Arena, UpperStageSlidesOutwardOnTime) {
    Sim s;
    s.Enter();
    s.Step();
    const double mid = s.rt.world.RoomWidth() / 2;
    std::vector<std::pair<oWall*, double>> ledges;
    s.rt.world.With<oWall>([&](oWall& w) {
        if (!w.lowerfloor) {
            w.activated = true;
            w.timer = 540;
            ledges.push_back({&w, w.x});
        }
    });
    ASSERT_EQ(ledges.size(), 5u);
    s.Step(360);
    for (auto& [w, x0] : ledges) EXPECT_EQ(w->x, x0) << "still in place after 360 updates";
    s.Step(1);
    for (auto& [w, x0] : ledges) EXPECT_EQ(w->x, x0 + (x0 < mid ? -0.5 : 0.5));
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
