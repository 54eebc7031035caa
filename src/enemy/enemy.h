#pragma once
#include <string>
#include <vector>

#include "core/object.h"
#include "enemy/egg_rules.h"
#include "enemy/knight_words.h"
#include "fx/rig.h"

// An enemy knight of the tournament (or a ghost of the final fight).
struct oEnemy : Object {
    static constexpr Cls kClass = Cls::oEnemy;
    static constexpr bool kDrawsOnly = true;  // its draw changes nothing of the game
    int enemynumber = 0;
    std::string enemyname = "Error";
    std::string enemyshortname = "Errorshort";
    PersonalityWord personality{"basic"};
    SpecialWord special;
    bool ghost = false;
    int shield = 0;
    int dir = 1;
    double jumpforce = 9, grav = 0.45;
    double xveldefault = 0.15, xvelground = 2, xvel = 0.15;
    double maxxvel = 10, maxxvelboss = 12, maxyvel = 13;
    double xx = 0, yy = 0, forcexx = 0;
    bool touchground = false;
    double jumptimer = 0;
    bool insidebounds = false;
    bool enemybosstouchsky = false;
    double smoketimer = 0;
    double bordershinealpha = 0;

    Rig rig;
    PartImages parts = PartImages::EnemyDefault();

    void Create() override;
    void Update() override;
    void Draw() override;
    bool WantsPointer() const override { return true; }
    void PointerPress() override;
    bool Boss() const { return special == Special::Boss; }
};

// A spawn point beyond a side edge that releases the current wave's knights.
struct oEnemySpawner : Object {
    static constexpr Cls kClass = Cls::oEnemySpawner;
    static constexpr bool kDrawsOnly = true;  // its draw changes nothing of the game
    double timer = 720;
    std::vector<bool> enemiesonboard;
    int maxchampenemies = 1;
    void Create() override;
    void Update() override;
    void Draw() override {}
};

// An unhorsed knight's egg: catching it takes one of that knight's lives.
struct oEgg : Object {
    static constexpr Cls kClass = Cls::oEgg;
    int number = 0;
    double xx = 7, yy = 5;
    bool grounded = false;
    double justtouchedground = 0;
    double timer = egg_rules::kLifeFrames;  // frames until it cracks
    double eggangle = 0, eggangletarget = 0, egganglespd = 0;
    double angle = 0;
    double scale = 1;
    void Create() override;
    void Update() override;
};

// The crest frame of a team.
int GetShield(const std::string& team);
// Drops one egg of a knight at a position (a boss's egg is larger).
oEgg* DropEgg(struct Runtime& rt, double x, double y, int number, bool boss);
// The player knight caught the egg: the match takes a life of its knight
// (EggStuff). Without a match the egg just goes.
// `catcher`: the number of the knight that caught it (0: none in particular).
void CatchEgg(oEgg& e, int catcher = 0);
// An egg cracking: a dust cloud that does not fade.
void CrackCloud(oEgg& e);
// Every enemy egg on the board is caught at once, then every heal egg.
void CollectAllEggs(struct Runtime& rt, int catcher = 0);
// Removes every enemy knight object.
void RemoveAllEnemies(struct Runtime& rt);
