/*
 * Builds a JSON snapshot of the game after a frame, for tracing. TraceState does the gathering:
 * small helpers turn the globals, settings, players and match into objects, and the world is
 * walked once per object type to fill the lists. Sounds and log come from the frame's report, the
 * rest from the runtime. Lists are present even when empty, while the match, its stats, the
 * records and the camera are left out when there are none. TraceLine gives the same snapshot as
 * text.
 */
#include "debug/trace.h"

#include "arena/blocks.h"
#include "core/frame.h"
#include "core/key_names.h"
#include "core/runtime.h"
#include "debug/trace_stats.h"
#include "enemy/enemy.h"
#include "fx/effects.h"
#include "match/game.h"
#include "player/heal_egg.h"
#include "player/player.h"
#include "roster/ability_keys.h"
#include "scene/camera.h"

using nlohmann::json;

namespace {
json GlobalsJson(const Runtime& rt) {
    const auto& g = rt.g;
    // nlohmann's json sorts object keys by name, so the order of these assignments does not show
    // in the output.
    json j;
    j["skinunlocked"] = g.skinunlocked;
    j["charbeat"] = g.charbeat;
    j["charactersbeaten"] = g.charactersbeaten;
    j["music"] = g.music;
    j["choosecharacter"] = g.choosecharacter;
    j["handicap"] = g.handicap;
    j["easymode"] = g.easymode;
    j["singleplayerheal"] = g.singleplayerheal;
    j["lastskin1"] = g.lastskin1;
    j["debug"] = g.debug;
    j["pause"] = g.pause;
    return j;
}

// The settings in effect: the player's, with player 1's keys as the game
// reads them (a --set of player1_* shows here).
json SettingsJson(const Runtime& rt) {
    const Settings& s = rt.settings;
    json keys = json::object();
    for (int i = 0; i < kBoundActions; ++i) {
        int code = BoundKey(rt.g.slots[0], Action(i));
        std::string name = keynames::Name(code);
        // A key without a name is written as its code in digits, so a binding is never blank.
        keys[ActionName(Action(i))] = name.empty() ? std::to_string(code) : name;
    }
    // Every inner pair starts with a string, which makes nlohmann read the outer braces as an
    // object; otherwise it would be an array of pairs.
    return json{{"master_volume", s.volume.master},
                {"music_volume", s.volume.music},
                {"effects_volume", s.volume.effects},
                {"screen_shake", ShakeName(s.screenShake)},
                {"reduced_flashing", s.reducedFlashing},
                {"touch_keys", TouchKeysName(s.touchKeys)},
                {"fullscreen", s.fullscreen},
                {"vsync", s.vsync},
                {"bindings", keys}};
}

json Player(const Runtime& rt, const oPlayer& p) {
    const Players::Seat* seat = rt.players.Of(p.player);
    // A player without a seat is traced as Keyboard1.
    const std::string_view device = DeviceName(seat ? seat->device : Device::Keyboard1);
    return json{{"player", p.player}, {"device", device}, {"x", p.x}, {"y", p.y}, {"xx", p.xx}, {"yy", p.yy}, {"forcexx", p.forcexx},
                {"dir", p.dir}, {"touchground", p.touchground}, {"egglives", p.egglives},
                {"maxegglives", p.maxegglives}, {"skin", p.skin}, {"playername", p.playername},
                {"passive", KeyOf(p.passive)}, {"active", KeyOf(p.active)}, {"activecooldown", p.activecooldown},
                {"activecooldownmax", p.activecooldownmax}, {"respawningoutofbounds", p.respawningoutofbounds},
                {"springjumptimer", p.springjumptimer}, {"maxxvel", p.maxxvel}, {"jumpforce", p.jumpforce},
                {"bumpthreshold", p.bumpthreshold}, {"dashtimer", p.dashtimer}, {"dusttrail", p.dusttrail},
                {"circlealpha", p.circlealpha}, {"bordershinealpha", p.bordershinealpha},
                {"drawbodyx", p.rig.drawbodyx}, {"drawbodyy", p.rig.drawbodyy},
                {"drawbodyspring", p.rig.drawbodyspring}, {"feetcycle", p.rig.feetcycle},
                {"drawfeet1x", p.rig.drawfeet1x}, {"drawfeet2x", p.rig.drawfeet2x},
                {"drawlanceangle", p.rig.drawlanceangle}};
}

json GameFields(const oGame& g) {
    // bgloop is traced only as whether a loop is set, not as the sound's handle.
    json j{{"started", g.started}, {"win", g.win}, {"lost", g.lost}, {"drawguialpha", g.drawguialpha},
           {"drawguialpha2", g.drawguialpha2}, {"wave", g.wave}, {"teamsbeaten", g.teamsbeaten},
           {"newwavetime", g.newwavetime}, {"nightshader", g.nightshader},
           {"sparduckuslives", g.sparduckuslives}, {"players", g.players}, {"confettimer", g.confettimer},
           {"checkplayerunlocks", g.checkplayerunlocks}, {"timerwin0", g.timerwin0}, {"timerwin", g.timerwin},
           {"timerwin2", g.timerwin2}, {"timerwin3", g.timerwin3}, {"textwincount", g.textwincount},
           {"textwin", g.textwin}, {"maxwave", g.maxwave}, {"bgloop", g.bgloop != kNoSound}};
    j["knightlives"] = g.knightlives;
    j["waveunits"] = g.waveunits;
    return j;
}
}  // namespace

// dump() without an indent puts everything on one line. It throws on a string that is not valid
// UTF-8, so names and log text must be.
std::string TraceLine(Runtime& rt, const FrameReport& frame) { return TraceState(rt, frame).dump(); }

json TraceState(Runtime& rt, const FrameReport& frame) {
    World& w = rt.world;
    json j;
    // One less than the world's counter: a counter at 1 is traced as frame 0.
    j["frame"] = w.FrameNumber() - 1;
    j["room"] = w.Room();
    j["globals"] = GlobalsJson(rt);
    j["settings"] = SettingsJson(rt);
    // Started as an array on purpose: a default json is null, and would stay null if no player
    // exists. The lists below do the same.
    json players = json::array();
    w.With<oPlayer>([&](oPlayer& p) { players.push_back(Player(rt, p)); });
    j["player"] = players;
    j["walls"] = w.Count<oWall>();
    json blocks = json::array();
    w.With<oWall>([&](oWall& b) {
        // Width and height come from the bounding box, but x and y are the wall's own position,
        // which need not be the box's corner.
        Box box = b.BBox();
        blocks.push_back(json{{"x", b.x}, {"y", b.y}, {"w", box.r - box.l}, {"h", box.b - box.t},
                              {"activated", b.activated}, {"timer", b.timer}});
    });
    j["blocks"] = blocks;
    json platforms = json::array();
    // Both platform types share one list without a type field, oPlat2 first; swapping the two
    // walks would change the trace.
    w.With<oPlat2>([&](oPlat2& p) { platforms.push_back(json{{"x", p.x}, {"y", p.y}}); });
    w.With<oPlat1>([&](oPlat1& p) { platforms.push_back(json{{"x", p.x}, {"y", p.y}}); });
    j["platforms"] = platforms;
    j["sounds"] = frame.sounds;
    j["log"] = frame.log;
    if (oGame* g = Game(rt)) {
        j["game"] = GameFields(*g);
        j["stats"] = StatsJson(g->stats);
    }
    // Assigned only when not null, so the key is absent rather than null.
    if (json recs = RecordsJson(rt); !recs.is_null()) j["records"] = std::move(recs);
    if (auto* c = w.First<oCamara>()) {
        // The view's inner braces hold plain numbers, so they become an array: left, top, width,
        // height.
        j["camera"] = json{{"x", c->x}, {"y", c->y}, {"rumble", c->rumble},
                           {"view", json{w.view.l, w.view.t, w.view.w, w.view.h}}};
    }
    int effects = 0;
    json banners = json::array();
    w.With<oGenericFadeoutEffect>([&](oGenericFadeoutEffect& e) {
        // Effects in the world are only counted; those drawn on the GUI are listed as banners.
        if (!e.GUI) {
            ++effects;
            return;
        }
        // The first match below wins, so an effect with both enemybeaten and teambeaten set is an
        // "enemybeaten". "noone" and 0 stand for unset. A defeated wave or a loss has no value, a
        // skin gives its number as text (3 becomes "3"), and an effect matching nothing stays
        // "none".
        std::string kind = "none", value;
        if (e.enemybeaten != "noone") { kind = "enemybeaten"; value = e.enemybeaten; }
        else if (e.teambeaten != "noone") { kind = "teambeaten"; value = e.teambeaten; }
        else if (e.wavedefeated) kind = "wavedefeated";
        else if (e.newteam != "noone") { kind = "newteam"; value = e.newteam; }
        else if (e.youlost) kind = "youlost";
        else if (e.skinunlocked != 0) { kind = "skinunlocked"; value = std::to_string(e.skinunlocked); }
        banners.push_back(json{{"kind", kind}, {"value", value}, {"alpha", e.image_alpha}});
    });
    j["effects"] = effects;
    j["banners"] = banners;
    json enemies = json::array();
    w.With<oEnemy>([&](oEnemy& e) {
        enemies.push_back(json{{"x", e.x}, {"y", e.y}, {"xx", e.xx}, {"yy", e.yy}, {"dir", e.dir},
                               {"enemynumber", e.enemynumber}, {"enemyname", e.enemyname},
                               {"personality", e.personality.Text()}, {"special", e.special.Text()}, {"ghost", e.ghost},
                               {"insidebounds", e.insidebounds}});
    });
    j["enemies"] = enemies;
    json eggs = json::array();
    // Two separate types: oEgg fills "eggs" here, oPlayerEgg fills "healeggs" below.
    w.With<oEgg>([&](oEgg& e) {
        eggs.push_back(json{{"x", e.x}, {"y", e.y}, {"number", e.number}, {"timer", e.timer},
                            {"grounded", e.grounded}, {"scale", e.scale}});
    });
    j["eggs"] = eggs;
    json heal = json::array();
    w.With<oPlayerEgg>([&](oPlayerEgg& e) {
        heal.push_back(json{{"x", e.x}, {"y", e.y}, {"number", e.number}, {"timer", e.timer}});
    });
    j["healeggs"] = heal;
    json spawners = json::array();
    w.With<oEnemySpawner>([&](oEnemySpawner& s) {
        spawners.push_back(json{{"timer", s.timer}, {"maxchampenemies", s.maxchampenemies}});
    });
    j["spawners"] = spawners;
    const auto& f = rt.menuFocus;
    // With no menu screen the key is still written, as null. The player is added only when a
    // screen is set, because indexing into the null would turn it into an object.
    j["focus"] = f.screen.empty() ? json(nullptr)
                                  : json{{"screen", f.screen}, {"control", f.control}, {"lit", f.lit}};
    // Whose it is only means something with partners (one player's lines stay as they were).
    if (!f.screen.empty() && rt.players.count > 1) j["focus"]["player"] = f.player;
    return j;
}
