// The bot's look-ahead flies by the knights' own rules: a frame it forecasts
// comes out exactly as the game plays it, for the player knight of several
// characters (with their actives), for enemy knights and for eggs. A change
// of the flight rules that the forecast does not follow fails here.
#include <gtest/gtest.h>

#include "debug/bot_model.h"
#include "enemy/enemy.h"
#include "sim.h"

using namespace botmodel;

namespace {
struct Counts {
    int player = 0, riders = 0, eggs = 0;
};

// Plays `frames` frames with random keys for character `skin`, forecasting
// every frame one step ahead from the state before it.
Counts Forecast(int skin, uint64_t seed, int frames) {
    Sim s(false, seed);
    s.rt.g.lastskin1 = skin;
    s.Enter();
    s.Step(2);
    uint32_t noise = uint32_t(seed) * 2654435761u + 1;
    auto next = [&](uint32_t n) {
        noise = noise * 1664525u + 1013904223u;
        return (noise >> 8) % n;
    };
    Counts c;
    int held = 0;
    for (int f = 0; f < frames; ++f) {
        oPlayer* p = s.Player();
        if (!p) break;
        const Arena arena = Arena::Read(s.rt);
        Keys k;
        if (next(12) == 0) held = int(next(3)) - 1;
        k.dir = held;
        k.flap = next(5) == 0;
        k.ability = next(90) == 0;
        // What the forecast starts from, and whether this frame is one it
        // covers: no contact with a knight, no egg caught, no life lost.
        Flyer me = Flyer::Of(*p);
        bool contact = false;
        s.rt.world.With<oEnemy>([&](oEnemy& e) {
            if (World::BoxDistance(e, *p) < 40) contact = true;
        });
        const bool covered = !contact && !me.respawning && p->y < arena.H + 90 && s.rt.world.Count<oEgg>() == 0;
        std::vector<std::pair<Handle, Rider>> riders;
        s.rt.world.With<oEnemy>([&](oEnemy& e) {
            if (World::BoxDistance(e, *p) > 200) riders.push_back({s.rt.world.HandleOf(&e), Rider::Of(e, p)});
        });
        std::vector<std::pair<Handle, Egg>> eggs;
        s.rt.world.With<oEgg>([&](oEgg& e) {
            if (e.justtouchedground == 0 && World::BoxDistance(e, *p) > 100)
                eggs.push_back({s.rt.world.HandleOf(&e), Egg::Of(e)});
        });
        Input& in = s.rt.input;
        in.KeyUp(p->left);
        in.KeyUp(p->right);
        if (k.dir < 0) in.KeyDown(p->left);
        if (k.dir > 0) in.KeyDown(p->right);
        if (k.flap) {
            in.KeyDown(p->up);
            in.KeyUp(p->up);
        }
        if (k.ability) {
            in.KeyDown(p->down);
            in.KeyUp(p->down);
        }
        me.Step(k, arena);
        for (auto& [h, r] : riders) r.Step(arena);
        for (auto& [h, e] : eggs) e.Step(arena);
        RunFrame(s.rt);
        p = s.Player();
        if (covered && p && !p->respawningoutofbounds) {
            EXPECT_EQ(p->x, me.x) << "skin " << skin << " frame " << f;
            EXPECT_EQ(p->y, me.y) << "skin " << skin << " frame " << f;
            EXPECT_EQ(p->yy, me.yy) << "skin " << skin << " frame " << f;
            ++c.player;
        }
        for (auto& [h, r] : riders) {
            oEnemy* e = s.rt.world.Get<oEnemy>(h);
            if (!e) continue;
            EXPECT_EQ(e->x, r.x) << "frame " << f;
            EXPECT_EQ(e->y, r.y) << "frame " << f;
            ++c.riders;
        }
        for (auto& [h, g] : eggs) {
            oEgg* e = s.rt.world.Get<oEgg>(h);
            if (!e) continue;
            EXPECT_EQ(e->x, g.x) << "frame " << f;
            EXPECT_EQ(e->y, g.y) << "frame " << f;
            ++c.eggs;
        }
    }
    return c;
}
}  // namespace

TEST(BotModel, AForecastFrameIsTheGamesFrame) {
    // Sire Rouge (a dive), Sire Hogster (a dash), Princess Pink (a leap, speedy).
    for (int skin : {0, 3, 4}) {
        Counts c = Forecast(skin, 11 + uint64_t(skin), 3000);
        EXPECT_GT(c.player, 1000) << "skin " << skin;
        EXPECT_GT(c.riders, 500) << "skin " << skin;
    }
}

TEST(BotModel, EggsFallHopAndBounceAsForecast) {
    Sim s(false, 5);
    s.Enter();
    s.Step(2);
    // Over a ledge, over the floor, over the lava at the side, a boss's egg;
    // thrown sideways as a beaten knight's egg is.
    struct Drop {
        double x, y, xx;
        bool boss;
    } drops[] = {{300, 150, 3, false}, {1200, 700, -6.5, false}, {2250, 800, 7, false}, {900, 900, 0, true}};
    std::vector<Handle> eggs;
    for (const Drop& d : drops) {
        oEgg* e = DropEgg(s.rt, d.x, d.y, 0, d.boss);
        e->xx = d.xx;
        eggs.push_back(s.rt.world.HandleOf(e));
    }
    // The player knight stays out of their way.
    s.Player()->y = -2000;
    s.Player()->respawningoutofbounds = true;
    int compared = 0;
    for (int f = 0; f < 320; ++f) {
        const Arena arena = Arena::Read(s.rt);
        std::vector<std::pair<Handle, Egg>> forecast;
        for (Handle h : eggs)
            if (oEgg* e = s.rt.world.Get<oEgg>(h); e && e->justtouchedground == 0) forecast.push_back({h, Egg::Of(*e)});
        for (auto& [h, g] : forecast) g.Step(arena);
        RunFrame(s.rt);
        for (auto& [h, g] : forecast) {
            oEgg* e = s.rt.world.Get<oEgg>(h);
            if (!e) continue;
            EXPECT_EQ(e->x, g.x) << "frame " << f;
            EXPECT_EQ(e->y, g.y) << "frame " << f;
            ++compared;
        }
    }
    EXPECT_GT(compared, 900);
}
