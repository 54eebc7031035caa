#include <cmath>

#include "core/runtime.h"
#include "core/vk.h"
#include "enemy/enemy.h"
#include "roster/skins.h"

int GetShield(const std::string& team) {
    if (team == "The Buzzards") return 1;
    if (team == "Three Bucketeers") return 2;
    if (team == "The Porkfolk") return 3;
    if (team == "The Road Knights") return 4;
    if (team == "The Evil Dead") return 5;
    if (team == "The Sparduckus") return 6;
    if (team == "The Chef Knights") return 7;
    if (team == "The Bold Kobolds") return 8;
    if (team == "The Champion") return 9;
    if (team == "Impish Rogues") return 10;
    return 0;
}

namespace {
// A team's knights at most: room made when the spawner is, so that a spawn
// in the middle of a fight allocates nothing.
constexpr size_t kTeamRoom = 16;
}  // namespace

void oEnemySpawner::Create() {
    timer = 720;
    maxchampenemies = 1;
    enemiesonboard.reserve(kTeamRoom);
}

namespace {
oEnemy* NewKnight(oEnemySpawner& s, const MatchState& g) {
    Runtime& r = *s.rt;
    auto* e = r.world.Create<oEnemy>(s.x, s.y, 1);
    e->dir = s.x > 0 ? -1 : 1;
    e->shield = GetShield(g.waveteam[size_t(g.wave)]);
    return e;
}

void Release(oEnemySpawner& s, const MatchState& g, int k) {
    oEnemy* e = NewKnight(s, g);
    size_t ki = size_t(k);
    e->enemyname = g.knightnames[ki];
    e->enemyshortname = g.knightshortnames[ki];
    e->personality = g.knightpersonality[ki];
    e->special = g.knightspecial[ki];
    e->enemynumber = k;
    if (e->Boss() && s.y > s.rt->world.RoomHeight() / 2) e->y = 400;
    SetSkin(e->parts, g.knightskin[ki]);
    RigInit(e->rig, e->x, e->y);
}

void ReleaseGhost(oEnemySpawner& s, const MatchState& g) {
    oEnemy* e = NewKnight(s, g);
    e->enemyname = e->enemyshortname = "Old Glory";
    e->personality = s.rt->rng.Choose<const char*>({"predator", "jouster", "heighter", "basic"});
    e->special = "none";
    e->enemynumber = -30;
    e->ghost = true;
    SetSkin(e->parts, "championghost");
    RigInit(e->rig, e->x, e->y);
}
}  // namespace

void oEnemySpawner::Update() {
    Runtime& r = *rt;
    World& w = r.world;
    MatchState* g = r.match;
    if (!g || !g->started) return;
    const bool finalTeam = g->teamsbeaten == 9;
    const size_t wv = size_t(g->wave);
    // The knights on the board and whether the champion is among them, in one
    // visit (every spawner asks, every frame).
    int onBoard = 0;
    bool anyChampion = false;
    w.With<oEnemy>([&](const oEnemy& e) {
        ++onBoard;
        anyChampion = anyChampion || !e.ghost;
    });
    bool champOn = false;
    int champLives = 0;
    // The final fight: the fewer lives the champion has, the sooner and the more ghosts.
    if (finalTeam) {
        champOn = anyChampion;
        champLives = g->knightlives[size_t(g->waveknightstart[wv])];
        switch (champLives) {
            case 5: timer -= 1; maxchampenemies = 2; break;
            case 4: timer -= 2; maxchampenemies = 2; break;
            case 3: timer -= 10; maxchampenemies = 3; break;
            case 2: timer -= 20; maxchampenemies = 4; break;
            case 1: timer -= 60; maxchampenemies = 4; break;
            default: break;
        }
        if (!champOn) timer -= 5;
    }
    // Debug: U holds every release back, L releases now.
    if (Globals::Set(r.g.debug)) {
        if (r.input.Pressed(vk::Letter('U'))) {
            timer = 999999999;
            RemoveAllEnemies(r);
            onBoard = 0;
        }
        if (r.input.Pressed(vk::Letter('L'))) timer = 0;
    }
    // An empty board runs the countdown three times as fast.
    timer -= 1;
    if (onBoard <= 2) timer -= 1;
    if (onBoard <= 1) timer -= 1;
    // The countdown has run out: a new one, and a release if the board has room
    // (in the final fight, always while the champion is away).
    if (timer > 0) return;
    timer = r.rng.Range(8, 16) * 60;
    if (onBoard < g->wavemaxenemies[wv] || (finalTeam && !champOn)) {
        if (finalTeam) w.With<oEnemySpawner>([&](oEnemySpawner& s) { s.timer = r.rng.Range(12, 22) * 60; });
        const int first = g->waveknightstart[wv], n = g->waveamount[wv];
        enemiesonboard.assign(size_t(n), false);
        static std::vector<int> free = [] {
            std::vector<int> v;
            v.reserve(kTeamRoom);
            return v;
        }();
        free.clear();
        for (int i = 0; i < n; ++i) {
            int k = first + i;
            bool present = false;
            w.With<oEnemy>([&](oEnemy& e) { if (!e.ghost && e.enemynumber == k) present = true; });
            if (!present && g->knightlives[size_t(k)] >= 1) {
                enemiesonboard[size_t(i)] = true;
                free.push_back(k);
            }
        }
        if (!free.empty()) Release(*this, *g, free[size_t(r.rng.IRange(0, int(free.size()) - 1))]);
    } else if (finalTeam && onBoard < maxchampenemies && champLives > 0 && champLives < 6) {
        ReleaseGhost(*this, *g);
        w.With<oEnemySpawner>([&](oEnemySpawner& s) { s.timer = r.rng.Range(22, 28) * 60; });
    }
}
