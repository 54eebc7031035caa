// Several player knights in one match, on the real world: eggs and heal eggs
// for any knight, a knight out while the others play on, the match lost with
// the last, the endings in turn, the unlock rules per knight, the enemies'
// choice of knight and the knights' contacts with each other.
#include <set>

#include "core/vk.h"
#include "debug/bot.h"
#include "debug/partner_bots.h"
#include "debug/trace.h"
#include "enemy/enemy.h"
#include "match/unlocks.h"
#include "match/ways_out.h"
#include "match/waves.h"
#include "player/heal_egg.h"
#include "player/knights.h"
#include "player/lives.h"
#include "roster/skins.h"
#include "scene/dressing.h"
#include "core/sprites.h"
#include <cmath>
#include "sim.h"

namespace {
// A match of `knights` player knights (player 1 and keyboard partners on
// slots 3, 4 and 2), the joust started, nothing spawning and no enemy about.
struct Coop : Sim {
    explicit Coop(int knights, std::vector<int> skins = {}) : Sim(false) {
        const Device partners[] = {Device::Keyboard3, Device::Keyboard4, Device::Keyboard2};
        for (int i = 1; i < knights; ++i) rt.players.Join(partners[i - 1]);
        for (size_t i = 1; i < skins.size(); ++i) rt.players.seats[i].skin = skins[i];
        if (!skins.empty()) rt.g.lastskin1 = skins[0];
        for (int s : skins) rt.g.skinunlocked[size_t(s)] = 1;
        Enter();
        Step();
        rt.world.With<oEnemySpawner>([&](oEnemySpawner& s) { rt.world.Destroy(&s); });
        rt.world.With<oEnemy>([&](oEnemy& e) { rt.world.Destroy(&e); });
        Step();
    }
    oPlayer* Knight(int player) { return PlayerKnight(rt.world, player); }
    // Puts a knight somewhere at rest, high in the air, out of every other's way.
    void Park(int player, double x, double y) {
        oPlayer* p = Knight(player);
        p->x = x;
        p->y = y;
        p->xx = p->yy = p->forcexx = 0;
        RigInit(p->rig, x, y);
    }
};

oEnemy* EnemyAt(Sim& s, int k, double x, double y, const char* personality) {
    oGame* g = s.GameObj();
    auto* e = s.rt.world.Create<oEnemy>(x, y, 1);
    e->enemynumber = k;
    e->enemyname = g->knightnames[size_t(k)];
    e->special = "none";
    e->personality = personality;
    e->insidebounds = true;
    RigInit(e->rig, x, y);
    return e;
}
}  // namespace

TEST(Coop, EachPlayerHasAKnightOfItsOwnCharacter) {
    for (int knights = 1; knights <= kMaxPlayers; ++knights) {
        Coop s(knights);
        std::set<int> skins, numbers;
        std::set<double> places;
        s.rt.world.With<oPlayer>([&](oPlayer& p) {
            skins.insert(p.skin);
            numbers.insert(p.player);
            places.insert(p.x);
        });
        EXPECT_EQ(int(skins.size()), knights) << "two knights never fly as one character";
        EXPECT_EQ(int(numbers.size()), knights);
        EXPECT_EQ(int(places.size()), knights);
        EXPECT_EQ(s.Knight(1)->skin, s.rt.g.lastskin1);
        // Partners first take the unlocked characters (two at the start: player 1 has one).
        if (knights >= 2) {
            EXPECT_TRUE(Globals::Set(s.rt.g.skinunlocked[size_t(s.Knight(2)->skin)]));
        }
    }
}

TEST(Coop, SituationsOfSeveralKnights) {
    struct Case {
        const char* what;
        int knights;
        void (*act)(Coop&);
        void (*check)(Coop&);
    };
    const Case cases[] = {
        {"two knights and one egg: the partner catches it", 2,
         [](Coop& s) {
             s.Park(1, 300, 200);
             s.Park(2, 1500, 600);
             oGame* g = s.GameObj();
             g->knightlives[0] = 2;
             DropEgg(s.rt, s.Knight(2)->x, s.Knight(2)->y, 0, false);
             s.Step();
         },
         [](Coop& s) {
             EXPECT_EQ(s.rt.world.Count<oEgg>(), 0);
             EXPECT_EQ(s.GameObj()->knightlives[0], 1);
         }},
        {"a partner catches player 1's heal egg: the life goes to player 1", 2,
         [](Coop& s) {
             s.Park(1, 300, 200);
             s.Park(2, 1500, 600);
             s.Knight(1)->egglives = 3;
             auto* e = s.rt.world.Create<oPlayerEgg>(s.Knight(2)->x, s.Knight(2)->y, 0);
             e->number = 1;
             e->timer = 360;
             s.Step();
         },
         [](Coop& s) {
             EXPECT_EQ(s.rt.world.Count<oPlayerEgg>(), 0);
             EXPECT_EQ(s.Knight(1)->egglives, 4);
             EXPECT_EQ(s.Knight(2)->egglives, s.Knight(2)->maxegglives);
         }},
        {"a defeated partner leaves a heal egg with its number", 2,
         [](Coop& s) {
             s.rt.g.singleplayerheal = 1;
             PlayerDie(*s.Knight(2));
         },
         [](Coop& s) {
             int number = 0;
             s.rt.world.With<oPlayerEgg>([&](oPlayerEgg& e) { number = e.number; });
             EXPECT_EQ(number, 2);
         }},
        {"a knight out of lives leaves while the other plays on", 2,
         [](Coop& s) {
             s.Knight(2)->egglives = 1;
             PlayerDie(*s.Knight(2));
             s.Step(5);
         },
         [](Coop& s) {
             EXPECT_EQ(s.Knight(2), nullptr);
             ASSERT_NE(s.Knight(1), nullptr);
             EXPECT_FALSE(s.GameObj()->lost);
             EXPECT_EQ(s.rt.world.Count<oPlayer>(), 1);
         }},
        {"the last knight lost loses the match", 3,
         [](Coop& s) {
             for (int p : {3, 1}) {
                 s.Knight(p)->egglives = 1;
                 PlayerDie(*s.Knight(p));
                 s.Step();
                 EXPECT_FALSE(s.GameObj()->lost) << "player " << p << " out, player 2 still in";
             }
             s.Knight(2)->egglives = 1;
             PlayerDie(*s.Knight(2));
         },
         [](Coop& s) {
             EXPECT_TRUE(s.GameObj()->lost);
             EXPECT_EQ(s.rt.world.Count<oPlayer>(), 0);
         }},
        {"heal every wave heals every knight still in", 3,
         [](Coop& s) {
             s.rt.g.easymode = 1;
             s.Knight(1)->egglives = 2;
             s.Knight(3)->egglives = 1;
             s.Knight(2)->egglives = 1;
             PlayerDie(*s.Knight(2));
             oGame* g = s.GameObj();
             g->wave = 1;
             while (g->waveteam[size_t(g->wave)] != g->waveteam[size_t(g->wave - 1)]) ++g->wave;  // a wave of the same team
             NewWaveEffects(*g, *g);
         },
         [](Coop& s) {
             EXPECT_EQ(s.Knight(1)->egglives, 3);
             EXPECT_EQ(s.Knight(3)->egglives, 2);
             EXPECT_EQ(s.Knight(2), nullptr) << "a knight that is out stays out";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Coop s(c.knights);
        c.act(s);
        c.check(s);
    }
}

TEST(Coop, EveryKnightsEndingIsToldInTurn) {
    for (int knights : {1, 2, 4}) {
        const std::vector<int> all = {kSireRouge, kViking, kClancyBucket, kGreen};
        Coop s(knights, std::vector<int>(all.begin(), all.begin() + knights));
        std::vector<std::string> endings;
        s.rt.world.With<oPlayer>([&](oPlayer& p) { endings.push_back(p.win); });
        oGame* g = s.GameObj();
        Win(*g);
        // A trophy for each winner, apart, each marked with its knight's number
        // when there are several (the lone winner's trophy as it always stood).
        std::vector<double> trophies;
        std::set<int> marks;
        s.rt.world.With<oGold>([&](oGold& o) {
            EXPECT_TRUE(o.visible);
            if (o.sprite_index == SPR(sGold)) trophies.push_back(o.x);
            if (o.sprite_index == SPR(sP1)) marks.insert(int(o.image_index) + 1);
        });
        ASSERT_EQ(trophies.size(), size_t(knights));
        if (knights == 1) {
            EXPECT_EQ(trophies[0], 1200);
        }
        for (size_t i = 1; i < trophies.size(); ++i) EXPECT_GE(std::abs(trophies[i] - trophies[i - 1]), 200) << knights;
        EXPECT_EQ(marks.size(), knights == 1 ? 0u : size_t(knights));
        std::vector<std::string> told;
        for (int f = 0; f < 1000 * knights + 2000 && g->textwincount < knights; ++f) {
            s.Step();
            if (g->textwin != "error" && (told.empty() || told.back() != g->textwin)) told.push_back(g->textwin);
        }
        EXPECT_EQ(g->textwincount, knights);
        ASSERT_GE(told.size(), size_t(knights));
        for (int k = 0; k < knights; ++k) EXPECT_EQ(told[size_t(k)], endings[size_t(k)]) << knights << " knights, ending " << k;
        EXPECT_NE(g->textwin.find("Thanks for playing"), std::string::npos);
        s.rt.world.With<oPlayer>([&](oPlayer& p) { EXPECT_TRUE(Globals::Set(s.rt.g.charbeat[size_t(p.skin)])) << p.skin; });
    }
}

TEST(Coop, UnlockRulesRunForEachKnightOfTheCharacter) {
    struct Case {
        std::vector<int> skins;  // player 1's, then the partner's
        int unlocks;             // by a won tournament
        bool unlocked;
    };
    const Case cases[] = {
        {{kSireRouge, kClancyBucket}, kJoustChampion, true},   // the partner is Clancy Bucket
        {{kClancyBucket, kSireRouge}, kJoustChampion, true},   // player 1 is
        {{kSireRouge, kSireSkyler}, kJoustChampion, false},    // neither
        {{kSireSkyler, kRimtar}, kOldGlory, true},
        {{kRimtar, kJoustChampion}, kOldGlory, true},
    };
    for (const Case& c : cases) {
        Coop s(2, c.skins);
        s.rt.g.skinunlocked[size_t(c.unlocks)] = 0;
        s.GameObj()->win = true;
        UnlockCharactersCheck(s.rt, nullptr);
        EXPECT_EQ(Globals::Set(s.rt.g.skinunlocked[size_t(c.unlocks)]), c.unlocked) << c.skins[0] << "+" << c.skins[1];
    }
}

TEST(Coop, EnemiesHuntTheNearestKnight) {
    struct Case {
        double x1, y1, x2, y2;  // the knights, both far below the hunter at (1200, 200)
        int dir;                // where it turns
    };
    const Case cases[] = {
        {700, 900, 2100, 1000, -1},  // player 1 nearer, to the left
        {300, 1000, 1700, 900, 1},   // player 2 nearer, to the right
    };
    for (const Case& c : cases) {
        Coop s(2);
        s.Park(1, c.x1, c.y1);
        s.Park(2, c.x2, c.y2);
        oEnemy* e = EnemyAt(s, 0, 1200, 200, "predator");
        e->dir = -c.dir;
        EXPECT_EQ(NearestPlayerKnight(s.rt.world, *e), s.Knight(c.dir < 0 ? 1 : 2));
        s.Step();
        EXPECT_EQ(e->dir, c.dir) << c.x1 << " / " << c.x2;
    }
    // With no knight in the arena, none is hunted.
    Coop s(1);
    s.rt.world.Destroy(s.Knight(1));
    s.Step();
    EXPECT_EQ(NearestPlayerKnight(s.rt.world, *s.GameObj()), nullptr);
}

TEST(Coop, KnightsBumpAndJoustEachOtherOnlyByTheOption) {
    struct Case {
        bool option;
        double height;  // how much higher player 1 is than player 2
        int lives1, lives2;  // lost by each
        bool pushedApart;
    };
    const Case cases[] = {
        {false, 0, 0, 0, true},     // the same height: a bump
        {false, 60, 0, 0, true},    // far higher: still a bump between allies
        {true, 0, 0, 0, true},      // the option on, the same height: a bump
        {true, 60, 0, 1, false},    // the option on: the lower knight is unhorsed
        {true, -60, 1, 0, false},   // ... either way
    };
    for (const Case& c : cases) {
        Coop s(2);
        s.rt.settings.joustEachOther = c.option;
        s.Park(1, 1000, 600 - c.height);
        s.Park(2, 1010, 600);
        const int l1 = s.Knight(1)->egglives, l2 = s.Knight(2)->egglives;
        s.sounds.clear();
        s.Step();
        SCOPED_TRACE(std::string(c.option ? "joust on, " : "joust off, ") + std::to_string(c.height));
        EXPECT_EQ(l1 - s.Knight(1)->egglives, c.lives1);
        EXPECT_EQ(l2 - s.Knight(2)->egglives, c.lives2);
        const bool clash = s.Count("snClash1") + s.Count("snClash2") + s.Count("snClash3") > 0;
        EXPECT_EQ(clash, c.pushedApart);
        if (c.pushedApart) {
            EXPECT_LT(s.Knight(1)->forcexx, 0);
            EXPECT_GT(s.Knight(2)->forcexx, 0);
        }
    }
}

TEST(Coop, FourBotsFromTheTitleToTheEndOfTheTournament) {
    // The bot flies player 1 through its keys, three partners through their
    // bot buttons: from the title's menus, through the select screen, to a
    // result of the whole tournament.
    Sim s(true, 1);
    s.rt.players.SetBotPartners(3);
    s.rt.g.easymode = 1;
    s.Enter("start");
    Bot bot;
    PartnerBots partners;
    bool started = false;
    int knightsAtStart = 0;
    std::set<int> pressed;  // the players whose bot buttons were pressed
    for (long f = 0; f < 60000; ++f) {
        bot.Step(s.rt);
        partners.Step(s.rt);
        s.Step();
        for (const InputEvent& e : s.rt.input.FrameEvents())
            if (e.kind == InputEvent::Kind::BotDown) pressed.insert(e.pad);
        const oGame* g = s.GameObj();
        if (g && g->started && !started) {
            started = true;
            knightsAtStart = s.rt.world.Count<oPlayer>();
        }
        if (g && (g->win || g->lost)) break;
    }
    ASSERT_TRUE(started);
    EXPECT_EQ(knightsAtStart, 4);
    const oGame* g = s.GameObj();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->win || g->lost);
    EXPECT_EQ(pressed, (std::set<int>{2, 3, 4}));
}

TEST(Coop, TheTraceNamesEveryKnightsPlayerAndDevice) {
    Sim s(false);
    s.rt.players.Join(Device::Pad2);
    s.rt.players.SetBotPartners(1);
    s.Enter();
    s.Step(2);
    const nlohmann::json j = TraceState(s.rt, FrameReport{});
    ASSERT_EQ(j["player"].size(), 3u);
    const char* devices[] = {"keyboard1", "pad2", "bot"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(j["player"][size_t(i)]["player"], i + 1);
        EXPECT_EQ(j["player"][size_t(i)]["device"], devices[i]);
    }
    EXPECT_EQ(j["game"]["players"], 3);
}

TEST(Coop, TheSelectScreenStepsOverACharacterAnotherKnightHas) {
    Sim s(true);
    s.rt.players.Join(Device::Keyboard3);
    s.rt.players.seats[1].skin = kSireSkyler;
    s.Enter();
    s.Step(3);
    oPlayer* p1 = PlayerKnight(s.rt.world, 1);
    oPlayer* p2 = PlayerKnight(s.rt.world, 2);
    ASSERT_TRUE(p1 && p2);
    ASSERT_EQ(p1->skin, kSireRouge);
    ASSERT_EQ(p2->skin, kSireSkyler);
    s.Press(vk::Letter('D'));  // player 1's next: Sire Skyler is player 2's
    EXPECT_EQ(p1->skin, kSireHelmstadt);
    EXPECT_EQ(s.rt.g.lastskin1, kSireHelmstadt);
    s.Press(vk::Letter('H'));  // player 2's previous: Sire Rouge, free now
    EXPECT_EQ(p2->skin, kSireRouge);
    EXPECT_EQ(s.rt.g.lastskin1, kSireHelmstadt) << "a partner's choice is not player 1's";
    // The same characters again: each knight keeps its own.
    SameCharacters(*s.GameObj());
    s.Step(2);
    EXPECT_EQ(PlayerKnight(s.rt.world, 1)->skin, kSireHelmstadt);
    EXPECT_EQ(PlayerKnight(s.rt.world, 2)->skin, kSireRouge);
}

TEST(Coop, EachDeviceFliesItsOwnKnightInTheArena) {
    struct Case {
        const char* what;
        void (*press)(Input&);
        int flaps;  // the player whose knight flaps; 0: none
    };
    const Case cases[] = {
        {"W: player 1", [](Input& in) { in.KeyDown(vk::Letter('W')); }, 1},
        {"the up arrow: player 1, while no one has slot 2", [](Input& in) { in.KeyDown(vk::Up); }, 1},
        {"U: slot 3's player 2", [](Input& in) { in.KeyDown(vk::Letter('U')); }, 2},
        {"pad 2's A: player 3", [](Input& in) { in.PadButtonDown(PadButton::A, 2); }, 3},
        {"pad 1's A: player 1 (no one else has pad 1)", [](Input& in) { in.PadButtonDown(PadButton::A, 1); }, 1},
        {"the bot's flap: player 4", [](Input& in) { in.BotDown(4, Action::Flap); }, 4},
        {"the bot's flap for player 2, who has a keyboard", [](Input& in) { in.BotDown(2, Action::Flap); }, 0},
    };
    for (const Case& c : cases) {
        Sim s(false);
        s.rt.players.Join(Device::Keyboard3);
        s.rt.players.Join(Device::Pad2);
        s.rt.players.Join(Device::Bot);
        s.rt.input.PadAdd(1);
        s.rt.input.PadAdd(2);
        s.Enter();
        s.Step(30);  // standing on the floor
        c.press(s.rt.input);
        s.Step();
        for (int p = 1; p <= 4; ++p) {
            oPlayer* k = PlayerKnight(s.rt.world, p);
            ASSERT_NE(k, nullptr);
            EXPECT_EQ(k->yy < 0, p == c.flaps) << c.what << ": player " << p;
        }
    }
}
