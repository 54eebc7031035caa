// Enemy knights, the joust, eggs, waves and the whole tournament.
#include <set>

#include "arena/blocks.h"
#include "core/vk.h"
#include "enemy/enemy.h"
#include "match/knight_lives.h"
#include "match/waves.h"
#include "player/heal_egg.h"
#include "player/joust.h"
#include "player/lives.h"
#include "scene/camera.h"
#include "sim.h"

namespace {
// Puts knight k of the match on the board without waiting for a spawner. Its name, special and
// personality are copied from the match's lists, so k must be an index into them. It counts as
// already inside the arena, and its rig is set up at the same place as the knight.
oEnemy* Knight(Sim& s, int k, double x, double y) {
    oGame* g = s.GameObj();
    auto* e = s.rt.world.Create<oEnemy>(x, y, 1);
    e->enemynumber = k;
    e->enemyname = g->knightnames[size_t(k)];
    e->special = g->knightspecial[size_t(k)];
    e->personality = g->knightpersonality[size_t(k)];
    e->insidebounds = true;
    RigInit(e->rig, x, y);
    return e;
}

// Keeps the player knight high above the arena, out of every joust.
void OutOfReach(Sim& s) {
    // The knight does not stay up here by itself, so tests that run many frames call this, or set
    // y again, in each of them.
    s.Player()->y = -1000;
    s.Player()->respawningoutofbounds = true;
}

// The final team's wave with the champion at `lives`.
oGame* FinalFight(Sim& s, int lives) {
    // Waves count from 0, so 18 is the nineteenth and last, reached with nine teams beaten. Entry
    // 55 of the lives is the champion's.
    oGame* g = s.GameObj();
    g->wave = 18;
    g->teamsbeaten = 9;
    g->knightlives[55] = lives;
    return g;
}

// A joust under way with the "Drop Heal Eggs" option; its player knight.
oPlayer* WithHealEggs(Sim& s) {
    s.rt.g.singleplayerheal = 1;
    s.Enter();
    s.Step(3);
    return s.Player();
}

// Lets an egg of either kind fall, the player knight out of reach, until it
// rises again; the y it had on the frame before.
template <class Egg>
double FallUntilThrownUp(Sim& s, Egg& e) {
    double before = e.y;
    for (int guard = 0; e.yy >= 0; ++guard) {
        if (guard == 200) {
            ADD_FAILURE() << "still falling";
            break;
        }
        before = e.y;
        OutOfReach(s);
        s.Step();
    }
    return before;
}

// Catches an egg by putting the player knight on it.
void Catch(Sim& s, oEgg& e) {
    // The catch itself happens in the frame that follows, when the two boxes meet. The egg may be
    // gone afterwards, so the caller must not use the reference again.
    oPlayer* p = s.Player();
    p->x = e.x;
    p->y = e.y;
    s.Step();
}
}  // namespace

TEST(Spawning, WaveZeroHasOneKnightAtMost) {
    Sim s;
    s.Enter();
    int most = 0;
    for (int i = 0; i < 2000; ++i) {
        s.Step();
        most = std::max(most, s.rt.world.Count<oEnemy>());
        // With the player knight away no joust can remove the enemy, so a second one would show up
        // beside it.
        OutOfReach(s);
    }
    // Equality also rules out a run in which no knight came at all.
    EXPECT_EQ(most, 1);
}

TEST(Spawning, FirstKnightAfterFourSeconds) {
    Sim s;
    s.Enter();
    int frame = 0;
    // The bound of 1000 frames ends the loop if no knight ever comes.
    while (s.rt.world.Count<oEnemy>() == 0 && frame < 1000) {
        s.Step();
        ++frame;
    }
    // Four seconds at 60 frames a second are 240 frames, and the knight is there after the next
    // one.
    EXPECT_NEAR(frame, 241, 2);
}

TEST(Joust, ThresholdCases) {
    struct Case { double d; const char* outcome; };
    // The distance is the enemy's y minus the player's, and y grows downwards: at 41 the enemy is
    // lower and beaten, at -41 it is higher and wins. Exactly 40 either way is still a bump.
    for (Case c : {Case{41, "beaten"}, Case{40, "bump"}, Case{-40, "bump"}, Case{-41, "lost"}}) {
        Sim s;
        s.Enter();
        s.Step(3);
        oPlayer* p = s.Player();
        p->x = 1200;
        p->y = 600;
        oEnemy* e = Knight(s, 0, 1200, 600 + c.d);
        ASSERT_TRUE(ResolveJoust(*p, *e) == false);
        bool gone = !e->alive;
        // The player starts with 5 lives, so fewer means the joust was lost. With the enemy alive
        // and no life gone, it was a bump.
        std::string got = gone ? "beaten" : (p->egglives < 5 ? "lost" : "bump");
        EXPECT_EQ(got, c.outcome) << c.d;
        if (got == "beaten") {
            EXPECT_EQ(s.rt.world.Count<oEgg>(), 1);
        }
    }
}

TEST(Joust, ABumpPushesBothApartWithOneClash) {
    // Where the enemy is: to the right, to the left, or at the same x (the knight faces right).
    struct Case { double side; double push; };
    // The push is away from the enemy: one 30 px to the right sends the player left, -2. At the
    // same x the facing decides, and a knight facing right is pushed as if the enemy were on its
    // right.
    for (Case c : {Case{30, -2}, Case{-30, 2}, Case{0, -2}}) {
        Sim s;
        s.Enter();
        s.Step(3);
        oPlayer* p = s.Player();
        p->x = 1200;
        p->y = 600;
        p->dir = 1;
        // Only 10 px lower, well within the 40 that make a bump.
        oEnemy* e = Knight(s, 0, 1200 + c.side, 610);
        auto* cam = s.rt.world.First<oCamara>();
        cam->rumble = 0;
        // Empties the list of started sounds, so that what is taken after the joust was started by
        // it alone.
        s.rt.audio->TakeStarted();
        ResolveJoust(*p, *e);
        EXPECT_EQ(p->forcexx, c.push) << c.side;
        EXPECT_EQ(p->xx, c.push) << c.side;
        EXPECT_EQ(e->forcexx, -c.push) << c.side;
        EXPECT_EQ(cam->rumble, 6);
        std::vector<std::string> heard = s.rt.audio->TakeStarted();
        ASSERT_EQ(heard.size(), 2u) << c.side;
        // Only the beginnings are compared, so different clash and cluck sounds pass.
        EXPECT_EQ(heard[0].substr(0, 6), "snClas");
        EXPECT_EQ(heard[1].substr(0, 7), "snCluck");
        EXPECT_TRUE(s.rt.audio->IsPlaying(p->clashsound));
        // Still touching in the next frame: pushed again, in silence while the clash rings.
        p->forcexx = p->xx = e->forcexx = 0;
        // No frame has run since the first joust, so its clash is still playing. The forces were
        // cleared just before, so the values below can only come from this second push.
        ResolveJoust(*p, *e);
        EXPECT_EQ(p->forcexx, c.push);
        EXPECT_EQ(e->forcexx, -c.push);
        EXPECT_TRUE(s.rt.audio->TakeStarted().empty()) << "no second clash while the first plays";
    }
}

TEST(Joust, CooldownRefund) {
    struct Case { double before; Passive passive; double after; };
    for (Case c : {Case{0, Passive::ChickenHop, 0}, Case{100, Passive::ChickenHop, 1},
                   Case{500, Passive::ChickenHop, 320}, Case{500, Passive::Determination, 1}}) {
        Sim s;
        s.Enter();
        s.Step(3);
        oPlayer* p = s.Player();
        p->activecooldown = c.before;
        p->passive = c.passive;
        oEnemy* e = Knight(s, 0, p->x, p->y + 80);
        p->circlealpha = 0.5;
        ResolveJoust(*p, *e);
        EXPECT_EQ(p->activecooldown, c.after) << c.before << " " << KeyOf(c.passive);
        EXPECT_EQ(p->circlealpha, c.before > 0 ? 0.7 : 0.5) << c.before << ": the ring shows the refund";
    }
}

TEST(Eggs, Timeline) {
    Sim s;
    s.Enter();
    s.Step(3);
    OutOfReach(s);
    oEgg* e = DropEgg(s.rt, 1200, 1000, 0, false);
    Handle h = s.rt.world.HandleOf(e);
    int cracked = 0, firstTremble = 0;
    for (int u = 1; u <= 310 && !cracked; ++u) {
        s.Step();
        // The handle is asked first: once it finds nothing the egg is gone, and e must not be read
        // any more.
        if (!s.rt.world.Get(h)) cracked = u;
        else if (!firstTremble && e->eggangletarget != 0) firstTremble = u;
        s.Player()->y = -1000;
    }
    // The first tremble comes just after one second, 60 updates, and the egg cracks at five, 300.
    EXPECT_EQ(firstTremble, 61);
    EXPECT_EQ(cracked, 300);
    EXPECT_EQ(s.GameObj()->knightlives[0], 3) << "a cracked egg takes no life";
}

TEST(Eggs, CaughtOnItsFirstFrame) {
    Sim s;
    s.Enter();
    s.Step(3);
    oPlayer* p = s.Player();
    DropEgg(s.rt, p->x, p->y, 0, false);
    s.Step();
    EXPECT_EQ(s.GameObj()->knightlives[0], 2);
}

TEST(Eggs, LastLifeRemovesItsOtherEggsAndItsKnight) {
    Sim s;
    s.Enter();
    s.Step(3);
    oGame* g = s.GameObj();
    g->knightlives[0] = 1;
    Knight(s, 0, 1500, 400);
    oEgg* a = DropEgg(s.rt, 700, 600, 0, false);
    DropEgg(s.rt, 1700, 600, 0, false);
    // Plays the catch of the first egg directly, with no frame run. It takes knight 0's last life,
    // and the other egg and the knight on the board must go within the same call.
    EggStuff(*a);
    EXPECT_EQ(g->knightlives[0], 0);
    EXPECT_EQ(s.rt.world.Count<oEgg>(), 0);
    EXPECT_EQ(s.rt.world.Count<oEnemy>(), 0);
    // Wave 0 rests on knight 0 alone, so its last life moves the match from 0 to 1. A 2 would mean
    // that the second egg had ended a wave too.
    EXPECT_EQ(g->wave, 1) << "the wave ends and exactly one wave follows";
    EXPECT_TRUE(s.audio.IsSoundPlaying("snHorn")) << "the wave's end sounds the horn at once";
    s.Step();
    EXPECT_EQ(s.Count("snHorn"), 1) << "once";
}

TEST(Eggs, EggGrabTakesOneLifeOnlyOnce) {
    Sim s;
    s.Enter();
    s.Step(3);
    oGame* g = s.GameObj();
    // One life against two eggs: if each egg took a life, the count would end at -1.
    g->knightlives[0] = 1;
    DropEgg(s.rt, 700, 600, 0, false);
    DropEgg(s.rt, 1700, 600, 0, false);
    CollectAllEggs(s.rt);
    EXPECT_EQ(g->knightlives[0], 0);
}

TEST(Waves, HealsAndShade) {
    for (bool easy : {false, true}) {
        Sim s;
        s.Enter();
        s.Step(3);
        s.rt.g.easymode = easy;
        oGame* g = s.GameObj();
        oPlayer* p = s.Player();
        p->egglives = 2;
        // The wave is set by hand and its effects called directly, so no fight is needed. The
        // lives carry over from one call to the next: with the option 2, 3, 5, without it 2, 2, 4.
        g->wave = 1;  // a wave of the same team
        NewWaveEffects(*g, *g);
        EXPECT_EQ(p->egglives, easy ? 3 : 2);
        g->wave = 2;  // a new team heals 2 whatever the option
        NewWaveEffects(*g, *g);
        EXPECT_EQ(p->egglives, easy ? 5 : 4);
        EXPECT_EQ(g->teamsbeaten, 1);
        // One team beaten is too early for the night, which starts to deepen at the third.
        EXPECT_EQ(g->nightshader, 0);
    }
}

TEST(Waves, CollapseStagesOnce) {
    Sim s;
    s.Enter();
    s.Step(3);
    oGame* g = s.GameObj();
    // Wave 6 opens a new team, so the call itself raises the count from two to three, the point
    // where the shade starts and the upper ledges go.
    g->teamsbeaten = 2;
    g->wave = 6;
    NewWaveEffects(*g, *g);
    EXPECT_NEAR(g->nightshader, 0.1, 1e-9);
    int upper = 0, lower = 0;
    // Each block adds its activated flag, 0 or 1, to the count of its own stage.
    s.rt.world.With<oWall>([&](oWall& w) { (w.lowerfloor ? lower : upper) += w.activated; });
    EXPECT_EQ(upper, 5);
    EXPECT_EQ(lower, 0);
}

TEST(Tournament, AllNineteenWavesToVictoryAndDeterminism) {
    struct Milestone { int teams; double shade; int upperMoving, lowerMoving; };
    std::vector<Milestone> seen;
    // Plays one whole match and returns its result, last wave, frame number and shade for
    // comparison. Both runs append to the same milestones, so the first nine entries belong to the
    // first run.
    auto play = [&seen](uint64_t seed, std::vector<int>& teamsAtWave) {
        Sim s(false, seed);
        s.Enter();
        s.Step(2);
        oGame* g = s.GameObj();
        long guard = 0;
        int lastTeams = 0;
        while (!g->win && guard++ < 400000) {
            // Noted at the top of the round after the change, when the new team's effects on the
            // shade and the blocks are already in place.
            if (g->teamsbeaten != lastTeams) {
                lastTeams = g->teamsbeaten;
                int up = 0, low = 0;
                s.rt.world.With<oWall>([&](oWall& w) { (w.lowerfloor ? low : up) += w.activated; });
                seen.push_back({g->teamsbeaten, g->nightshader, up, low});
            }
            // Knock out every knight on the board (as the debug click does) and catch its eggs.
            s.rt.world.With<oEnemy>([&](oEnemy& e) {
                // Knights still on their way in are left until they are inside. A ghost leaves no
                // egg, as it has no life of its own to take.
                if (!e.insidebounds) return;
                if (!e.ghost) DropEgg(s.rt, e.x, e.y, e.enemynumber, e.Boss());
                s.rt.world.Destroy(&e);
            });
            // One egg a round. Either branch runs exactly one frame, so the match moves on even
            // with nothing to catch.
            oEgg* egg = s.rt.world.First<oEgg>();
            if (egg) Catch(s, *egg);
            else s.Step();
            // Filled up every round, so that the match can end only in victory.
            s.Player()->egglives = 5;
            // Keeps the number of teams beaten when each wave is first seen. At most one entry is
            // added a round, so index and wave agree as long as waves follow one at a time.
            if (teamsAtWave.size() <= size_t(g->wave)) teamsAtWave.push_back(g->teamsbeaten);
        }
        return std::make_tuple(g->win, g->wave, s.rt.world.FrameNumber(), g->nightshader);
    };
    std::vector<int> a, b;
    auto ra = play(7, a);
    auto rb = play(7, b);
    EXPECT_TRUE(std::get<0>(ra));
    EXPECT_EQ(std::get<1>(ra), 18);
    EXPECT_NEAR(std::get<3>(ra), 0.7, 1e-9);
    // Each of the nine teams has two waves, so the count is the wave's number halved, rounded
    // down: wave 7 gives 3. Wave 18 is the final fight, with all nine beaten.
    const int expectTeams[] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9};
    ASSERT_EQ(a.size(), 19u);
    for (int w = 0; w < 19; ++w) EXPECT_EQ(a[size_t(w)], expectTeams[w]) << w;
    EXPECT_EQ(ra, rb) << "the same seed plays the same match";
    // Each new team: the night deepens from the third on; the upper ledges go
    // at the third team beaten, the floor at the seventh.
    ASSERT_GE(seen.size(), 9u);
    for (int t = 0; t < 9; ++t) {
        const Milestone& m = seen[size_t(t)];
        EXPECT_EQ(m.teams, t + 1);
        // Here t + 1 teams are beaten: the third has t = 2 and gives 0.1, the ninth t = 8 and
        // gives 0.7, the shade the match ends with.
        EXPECT_NEAR(m.shade, std::max(0, t - 1) * 0.1, 1e-9) << t + 1;
        if (t + 1 < 7) {
            EXPECT_EQ(m.lowerMoving, 0) << t + 1;
        }
        // Later teams are not checked for the floor, since its block is removed once it has sunk
        // far enough.
        if (t + 1 == 7) {
            EXPECT_EQ(m.lowerMoving, 1) << "the floor sinks from the seventh team";
        }
        if (t + 1 < 3) {
            EXPECT_EQ(m.upperMoving, 0) << t + 1;
        }
        if (t + 1 == 3) {
            EXPECT_EQ(m.upperMoving, 5) << "every upper ledge goes at the third team";
        }
    }
}

TEST(Tournament, LosingAllLives) {
    Sim s(false);
    s.Enter();
    s.Step(2);
    int guard = 0;
    // The player is fetched anew each round because it is gone after the last life. Twenty rounds
    // are plenty for five lives and keep a failure from looping forever.
    while (s.Player() && guard++ < 20) {
        oPlayer* p = s.Player();
        // Below the depth at which a knight is lost, so the next frame costs a life.
        p->y = 1400;
        s.Step();
    }
    EXPECT_EQ(s.Player(), nullptr);
    EXPECT_TRUE(s.GameObj()->lost);
    EXPECT_EQ(s.Count("snFailfare"), 1);
}

TEST(Spawning, KnightComesBackWhileItsEggLies) {
    Sim s;
    s.Enter();
    s.Step(2);
    oGame* g = s.GameObj();
    DropEgg(s.rt, 1200, 1000, 0, false);  // knight 0's egg on the board, lives untouched
    // Every spawner is one frame from its next try, so the knight can come back in the single step
    // below.
    s.rt.world.With<oEnemySpawner>([](oEnemySpawner& sp) { sp.timer = 1; });
    OutOfReach(s);
    s.Step();
    EXPECT_EQ(s.rt.world.Count<oEnemy>(), 1);
    EXPECT_EQ(s.rt.world.Count<oEgg>(), 1);
    // Only catching the egg takes a life; the knight's return leaves the count as it was.
    EXPECT_EQ(g->knightlives[0], 3);
}

TEST(Spawning, GhostLimitsInTheFinalFight) {
    struct Case { int lives; int most; };
    // At 6 lives the champion fights alone, at 5 one ghost joins, and at 2 there are three, four
    // knights in all.
    for (Case c : {Case{6, 1}, Case{5, 2}, Case{2, 4}}) {
        Sim s;
        s.Enter();
        s.Step(2);
        FinalFight(s, c.lives);
        int most = 0;
        for (int f = 0; f < 6000; ++f) {
            OutOfReach(s);
            s.Player()->egglives = 5;
            s.Step();
            most = std::max(most, s.rt.world.Count<oEnemy>());
        }
        EXPECT_EQ(most, c.most) << c.lives;
        int ghosts = 0;
        s.rt.world.With<oEnemy>([&](oEnemy& e) { ghosts += e.ghost; });
        // All but one of the knights on the board are ghosts; the one left is the champion. This
        // counts the last frame only, so the board must still be full then.
        EXPECT_EQ(ghosts, most - 1) << c.lives;
    }
}

TEST(Spawning, GhostsVanishWhenTheChampionFalls) {
    Sim s;
    s.Enter();
    s.Step(2);
    oGame* g = FinalFight(s, 1);
    auto* ghost = s.rt.world.Create<oEnemy>(1200, 400, 1);
    ghost->ghost = true;
    // A negative number is no index into the match's lives, so the ghost has no entry there.
    ghost->enemynumber = -30;
    ghost->personality = "basic";
    s.Step();
    EXPECT_EQ(ghost->personality, "predator");
    // The champion's lives are set directly, with no egg caught: the ghost has to notice the zero
    // by itself in the next frame.
    g->knightlives[55] = 0;
    s.Step();
    EXPECT_EQ(s.rt.world.Count<oEnemy>(), 0);
}

TEST(Spawning, FinalFightCountdownsAndTheChampionComesBack) {
    Sim s;
    s.Enter();
    s.Step(2);
    FinalFight(s, 1);
    // Three ghosts fill the board; the champion is off it.
    for (int i = 0; i < 3; ++i) {
        auto* e = s.rt.world.Create<oEnemy>(600.0 + 400 * i, 300, 1);
        e->ghost = true;
        e->enemynumber = -30;
    }
    auto* sp = s.rt.world.First<oEnemySpawner>();
    // Puts all spawners out of play first, then gives one of them a timer again. The order
    // matters, as the loop sets that one too.
    s.rt.world.With<oEnemySpawner>([](oEnemySpawner& o) { o.timer = 1e9; });
    sp->timer = 1000;
    OutOfReach(s);
    s.Step();
    // 60 for one life left, 5 with the champion away, 1 for the frame.
    EXPECT_EQ(sp->timer, 1000 - 66);
    // Due in the next frame, while the three ghosts still stand on the board.
    sp->timer = 1;
    s.Step();
    bool champion = false;
    s.rt.world.With<oEnemy>([&](oEnemy& e) { champion |= !e.ghost && e.enemynumber == 55; });
    EXPECT_TRUE(champion) << "a board full of ghosts does not keep the champion out";
    // After the spawn the timer starts again from at least 720, twelve seconds, and the same frame
    // may already have taken its 66 off.
    EXPECT_GE(sp->timer, 720 - 66);
    EXPECT_EQ(sp->maxchampenemies, 4);
}

TEST(Lives, HealEggGivesTheLifeBack) {
    for (bool option : {false, true}) {
        Sim s;
        s.rt.g.singleplayerheal = option;
        s.Enter();
        s.Step(3);
        oPlayer* p = s.Player();
        // Takes one of the five lives. The egg that can give it back is dropped only with the
        // option on.
        PlayerDie(*p);
        EXPECT_EQ(p->egglives, 4);
        EXPECT_EQ(s.rt.world.Count<oPlayerEgg>(), option ? 1 : 0);
        if (!option) continue;
        // Plays the catch of the heal egg directly; the egg must be gone after it, or it could
        // heal twice.
        PlayerEggStuff(*s.rt.world.First<oPlayerEgg>());
        EXPECT_EQ(p->egglives, 5);
        EXPECT_EQ(s.rt.world.Count<oPlayerEgg>(), 0);
    }
}

TEST(Lives, SparduckusDefeatsAreCounted) {
    Sim s;
    s.Enter();
    s.Step(3);
    // With seven teams beaten the eighth is up, and it is against this team that the player's
    // defeats are counted.
    s.GameObj()->teamsbeaten = 7;
    oPlayer* p = s.Player();
    // With one life left, the same call both counts the defeat and loses the match, so counting
    // must not be skipped on the way out.
    p->egglives = 1;
    PlayerDie(*p);
    EXPECT_EQ(s.GameObj()->sparduckuslives, 1) << "the last life counts too";
    EXPECT_TRUE(s.GameObj()->lost);
}

TEST(Lives, AHealEggLastsSixSecondsAndGivesOneLife) {
    // Below the cap, so that the cap cannot hide a heal of more than one.
    {
        Sim s;
        oPlayer* p = WithHealEggs(s);
        p->egglives = 3;
        PlayerDie(*p);
        ASSERT_EQ(p->egglives, 2);
        oPlayerEgg* e = s.rt.world.First<oPlayerEgg>();
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->timer, 360);
        EXPECT_EQ(e->number, p->player);
        PlayerEggStuff(*e);
        EXPECT_EQ(p->egglives, 3);
        EXPECT_EQ(p->maxegglives, 5);
    }
    // Left alone, it is gone on its 360th frame.
    Sim s;
    PlayerDie(*WithHealEggs(s));
    Handle h = s.rt.world.HandleOf(s.rt.world.First<oPlayerEgg>());
    int frames = 0;
    while (s.rt.world.Get(h) && frames < 1000) {
        OutOfReach(s);
        s.Step();
        ++frames;
    }
    EXPECT_EQ(frames, 360);
    EXPECT_EQ(s.Player()->egglives, 4) << "a vanished egg heals nobody";
}

TEST(Eggs, AnEggFallsSlidesAndIsThrownBackOutOfTheLava) {
    Sim s;
    s.Enter();
    s.Step(3);
    OutOfReach(s);
    const double W = s.rt.world.RoomWidth(), H = s.rt.world.RoomHeight();
    // In the open air over the right lava pool, sliding right.
    oEgg* e = DropEgg(s.rt, 2120, 800, 0, false);
    e->xx = 7;
    e->yy = 0;
    s.Step();
    EXPECT_DOUBLE_EQ(e->yy, 0.45);
    EXPECT_DOUBLE_EQ(e->y, 800.45);
    EXPECT_DOUBLE_EQ(e->xx, 7 * 0.95);
    EXPECT_DOUBLE_EQ(e->x, 2120 + 7 * 0.95);
    // Below 20 px above the bottom it is thrown up at 15 px a frame.
    EXPECT_GT(FallUntilThrownUp(s, *e), H - 20);
    EXPECT_DOUBLE_EQ(e->yy, -15 + 0.45);
    // Never closer than 80 px to a side edge: eggs do not wrap.
    struct Side { double x, kept; };
    for (Side c : {Side{20, 80}, Side{-300, 80}, Side{W - 20, W - 80}, Side{W + 300, W - 80}}) {
        oEgg* side = DropEgg(s.rt, c.x, 800, 0, false);
        side->xx = 0;
        OutOfReach(s);
        s.Step();
        EXPECT_EQ(side->x, c.kept) << c.x;
    }
}

TEST(Eggs, ADroppedEggSlidesAtMostSevenPixelsAFrameEitherWay) {
    Sim s;
    s.Enter();
    double least = 0, most = 0;
    for (int i = 0; i < 400; ++i) {
        oEgg* e = DropEgg(s.rt, 1200, 600, 0, false);
        least = std::min(least, e->xx);
        most = std::max(most, e->xx);
        s.rt.world.Destroy(e);
    }
    EXPECT_GE(least, -7);
    EXPECT_LE(most, 7);
    EXPECT_LT(least, -6.5);
    EXPECT_GT(most, 6.5);
    // A boss's egg is larger.
    EXPECT_EQ(DropEgg(s.rt, 1200, 600, 0, true)->scale, 1.3);
    EXPECT_EQ(DropEgg(s.rt, 1200, 600, 0, false)->scale, 1);
}

TEST(Eggs, AnEggLyingOnTheFloorHopsAtItsFourMoments) {
    Sim s;
    s.Enter();
    s.Step(3);
    OutOfReach(s);
    oEgg* e = DropEgg(s.rt, 1200, 900, 0, false);
    e->xx = 0;
    Handle h = s.rt.world.HandleOf(e);
    std::vector<std::pair<int, double>> hops;  // the update and the upward speed after it
    double last = 0;
    for (int u = 1; u <= 300 && s.rt.world.Get(h); ++u) {
        OutOfReach(s);
        s.Step();
        if (!s.rt.world.Get(h)) break;
        if (e->yy < 0 && last >= 0) hops.emplace_back(u, e->yy);
        last = e->yy;
    }
    const std::vector<std::pair<int, double>> expected = {{61, -3 + 0.45}, {121, -5 + 0.45}, {181, -6 + 0.45},
                                                          {259, -6 + 0.45}};
    EXPECT_EQ(hops, expected);
}

TEST(Lives, ADefeatShakesTheViewAndTheFallBackInEndsOnTheFirstUpdateInside) {
    Sim s;
    s.Enter();
    s.Step(3);
    oPlayer* p = s.Player();
    auto* cam = s.rt.world.First<oCamara>();
    cam->rumble = 0;
    PlayerDie(*p);
    EXPECT_EQ(cam->rumble, 100);
    EXPECT_TRUE(p->respawningoutofbounds);
    EXPECT_EQ(p->y, -2000);
    // Just above the top edge, falling: the update that takes it inside keeps
    // the fall (its y was not yet inside), the next one ends it.
    p->y = -3;
    p->yy = 5;
    s.Step();
    ASSERT_GT(p->y, 0);
    EXPECT_TRUE(p->respawningoutofbounds);
    s.Step();
    EXPECT_FALSE(p->respawningoutofbounds);
}

TEST(Lives, TheLastLifeTakesTheKnightsHealEggsWithIt) {
    Sim s;
    oPlayer* p = WithHealEggs(s);
    p->egglives = 3;
    PlayerDie(*p);
    p->x = 1500;
    PlayerDie(*p);
    ASSERT_EQ(s.rt.world.Count<oPlayerEgg>(), 2);
    // Another knight's egg stays.
    auto* other = s.rt.world.Create<oPlayerEgg>(900, 600, 0);
    other->number = 2;
    PlayerDie(*p);
    EXPECT_EQ(s.Player(), nullptr);
    EXPECT_EQ(s.rt.world.Count<oPlayerEgg>(), 1);
    EXPECT_EQ(s.rt.world.First<oPlayerEgg>(), other);
}

TEST(Lives, AHealEggFliesRightFallsAndBouncesOffTheLava) {
    Sim s;
    oPlayer* p = WithHealEggs(s);
    const double W = s.rt.world.RoomWidth(), H = s.rt.world.RoomHeight();
    // Dropped in the open air over the right lava pool.
    p->x = 2120;
    p->y = 800;
    PlayerDie(*p);
    oPlayerEgg* e = s.rt.world.First<oPlayerEgg>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->scale, 1.4);
    OutOfReach(s);
    s.Step();
    EXPECT_DOUBLE_EQ(e->xx, 7 * 0.95);
    EXPECT_DOUBLE_EQ(e->x, 2120 + 7 * 0.95);
    EXPECT_DOUBLE_EQ(e->yy, 5 + 0.45);
    EXPECT_DOUBLE_EQ(e->y, 800 + 5 + 0.45);
    EXPECT_GT(FallUntilThrownUp(s, *e), H - 20);
    EXPECT_DOUBLE_EQ(e->yy, -15 + 0.45) << "thrown up out of the lava";
    // Never closer than 80 px to a side edge.
    struct Side { double x, kept; };
    for (Side c : {Side{20, 80}, Side{W - 20, W - 80}}) {
        auto* side = s.rt.world.Create<oPlayerEgg>(c.x, 600, 0);
        side->xx = 0;
        OutOfReach(s);
        s.Step();
        EXPECT_EQ(side->x, c.kept) << c.x;
    }
}

TEST(Eggs, TheWobbleGrowsAsTheLifeRunsOutAndTheLandingSquashes) {
    // The target angle by the frames left: none at first, a tremble of 6 deg
    // from 239, a shake of 40 deg below 120.
    struct Case { double timer, target; };
    for (Case c : {Case{300, 0}, Case{240, 0}, Case{239, 6}, Case{231, 6}, Case{230, 344}, Case{220, 344},
                   Case{120, 344}, Case{119, 40}, Case{116, 40}, Case{115, 320}, Case{110, 320}, Case{1, 320}}) {
        double angle = 0, target = 0, spd = 0, drawn = 0;
        EggWobble(c.timer, angle, target, spd, drawn);
        EXPECT_EQ(target, c.target) << c.timer;
    }
    // The spring: half of half the way in its first frame, drawn at that angle.
    double angle = 0, target = 0, spd = 0, drawn = 99;
    EggWobble(119, angle, target, spd, drawn);
    EXPECT_DOUBLE_EQ(spd, -10);
    EXPECT_DOUBLE_EQ(angle, 5);
    EXPECT_DOUBLE_EQ(drawn, 5);
    // Landing: wide and flat, then tall and thin, then as it was; a mirrored egg stays mirrored.
    for (double mirror : {1.0, -1.0}) {
        double left = 30, xs = 1.3 * mirror, ys = 1.3;
        std::vector<std::pair<double, double>> shapes;
        for (int f = 0; f < 31; ++f) {
            EggSquash(left, 1.3, xs, ys);
            if (shapes.empty() || shapes.back() != std::make_pair(xs, ys)) shapes.emplace_back(xs, ys);
        }
        const std::vector<std::pair<double, double>> expected = {
            {1.2 * 1.3 * mirror, 0.8 * 1.3}, {0.9 * 1.3 * mirror, 1.1 * 1.3}, {1.3 * mirror, 1.3}};
        EXPECT_EQ(shapes, expected) << mirror;
        EXPECT_EQ(left, 0);
    }
}
