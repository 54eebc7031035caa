#include "player/player.h"

#include <cmath>
#include <utility>

#include "arena/blocks.h"
#include "core/match_state.h"
#include "core/mathx.h"
#include "core/menu_repeat.h"
#include "core/runtime.h"
#include "core/sprites.h"
#include "core/vk.h"
#include "fx/effects.h"
#include "player/abilities.h"
#include "player/circle_bar.h"
#include "player/flight_rules.h"
#include "player/joust.h"
#include "player/knights.h"
#include "player/lives.h"
#include "player/player_row.h"
#include "player/set_skin.h"
#include "roster/skins.h"
#include "core/sound_place.h"

void ResetPlayerCreate(oPlayer& p) { static_cast<PlayerStats&>(p) = PlayerStats{}; }

void GetPlayerInput(oPlayer& p, int slot) {
    if (slot < 1 || slot > 4) return;
    const KeySlot& k = p.rt->g.slots[size_t(slot - 1)];
    p.left = k.left;
    p.right = k.right;
    p.up = k.up;
    p.down = k.down;
}

void oPlayer::Create() {
    mask_index = SPR(sKnightMask);
    x = initialoffs;
    useallcontrols = true;
    auto* ring = rt->world.Create<oCircleBar>(x, y, depth + 1);
    ring->dad = rt->world.HandleOf(this);
    circle = rt->world.HandleOf(ring);
    virt_key_size = 230;
    skin = rt->g.lastskin1;
    player = 1;
    playername = "Sire Rouge";
    description = "error";
    ResetPlayerCreate(*this);
    const KeySlot& k = rt->g.slots[0];
    left = k.left;
    right = k.right;
    up = k.up;
    down = k.down;
    GetPlayerInput(*this, player);
    RigInit(rig, x, y);
    setskinonfirstframe = true;
}

KeySlot oPlayer::Keys() const { return KeySlot{left, right, up, down}; }

bool oPlayer::HeldDir(Action a) const { return PlayerHeld(rt->input, rt->players, player, Keys(), useallcontrols, a); }
bool oPlayer::PressedDir(Action a) const {
    return PlayerPressed(rt->input, rt->players, player, Keys(), useallcontrols, a);
}

void oPlayer::EveryFrame() {
    Runtime& r = *rt;
    // The first frame applies the last chosen character (a partner's own).
    if (setskinonfirstframe) {
        SetSkin(*this, RosterKeyAt(player == 1 ? r.g.lastskin1 : skin));
        CharacterChecks(*this);
        setskinonfirstframe = false;
    }
    // Debug: T locks or unlocks the character shown.
    if (Globals::Set(r.g.debug) && r.input.Pressed(vk::Letter('T'))) {
        if (skin >= 0 && skin < Globals::kRosterSize)
            r.g.skinunlocked[size_t(skin)] = Globals::Set(r.g.skinunlocked[size_t(skin)]) ? 0 : 1;
    }
}

void oPlayer::Update() {
    Runtime& r = *rt;
    World& w = r.world;
    const double W = w.RoomWidth(), H = w.RoomHeight();

    EveryFrame();
    // Its pad unplugged: held still until its player is back.
    if (Waits(*this)) {
        xx = yy = forcexx = 0;
        return;
    }
    // The on-screen keys of the joust follow the screen as the window's shape changes.
    if (r.match && r.match->started && !r.input.VirtualKeys().empty()) CreateVirtualKeys(*this);
    // The on-screen keys are lit again by this frame's controls.
    virt_key_a_pressed = virt_key_d_pressed = virt_key_w_pressed = virt_key_s_pressed = 0;
    // Wrap-around; the drawing jumps with the knight.
    WrapAround(x, rig, W);
    // Ground and friction. A knight resting on the sinking floor goes down
    // with it first, so it stays on the ground instead of landing again and again.
    RideSinkingBlock(*this);
    touchground = SolidAt(*this, x, y + 1);
    if (touchground) {
        xx *= flight::kGroundFriction;
        forcexx *= flight::kPushDecay;
        xvel = xvelground;
    } else {
        xx *= flight::kAirFriction;
        forcexx *= flight::kPushDecay;
        xvel = xveldefault;
    }
    // Side glow.
    if (x < 200 || x > W - 200) bordershinealpha = std::min(0.7, bordershinealpha + 0.04);
    else bordershinealpha = std::max(0.0, bordershinealpha - 0.04);
    // A push that has faded away stops for good.
    if (std::fabs(forcexx) <= flight::kPushDeadZone) forcexx = 0;
    // Timers that count down by a frame: the super flap's window, the cluck's
    // hold-back, the ring's trembling.
    if (springjumptimer > 0) springjumptimer -= 1;
    if (clucktimer > 0) clucktimer -= 1;
    if (circlerumble > 0) circlerumble -= 1;
    AbilityCooldownStep(*this);
    if (dashtimer > 0) dashtimer -= 1;
    // Speed caps: soft vertically, hard horizontally.
    if (std::fabs(yy) > maxyvel) yy += (mathx::Sign(yy) * maxyvel - yy) * flight::kSoftCapPull;
    if (std::fabs(xx) > maxxvel) xx = mathx::Sign(xx) * maxxvel;
    // The rider it touches; 1 px lower counts, so that standing on a head does.
    // An enemy knight first: a partner alongside never shields one.
    Object* adversary = w.CollideAt(*this, x, y + 1, Cls::oEnemy);
    if (!adversary && r.players.count > 1) adversary = KnightTouching(w, *this, x, y + 1);
    // The lava.
    if (y > H + flight::kLavaDepth) {
        if (r.match) r.match->OnKnightDeed(player, KnightDeed::LifeLostLava);
        if (PlayerDie(*this)) return;
    }
    // The joust; a defeat that takes the last life ends the update here.
    if (adversary && adversary->alive) {
        if (ResolveJoust(*this, *adversary)) return;
    }
    // A push from a joust or a dash adds to the speed after the caps.
    xx += forcexx;
    // Controls.
    // A match restarted with the same characters has no select phase: a key
    // held on its first frame must not step to another character.
    if (MatchStarted(r)) MatchControls();
    else if (Globals::Set(r.g.choosecharacter)) SelectControls();
    // No gravity during a dash; after it, the speed cap returns.
    if (dashtimer > 0) yy -= grav;
    else maxxvel = dashsavexxvel;
    yy += grav;
    // The top of the arena pushes down, unless the knight is falling back in from above.
    if (!respawningoutofbounds) {
        if (y < flight::kCeiling) y = flight::kCeiling;
        if (y < flight::kTopPullBelow) yy += grav * flight::kTopPull * (1 - y / flight::kTopPullBelow);
    } else if (y > 0) {
        respawningoutofbounds = false;
    }
    // Horizontal move, up to the block in the way.
    if (SolidAt(*this, x + xx, y)) {
        StepToBlock(*this, mathx::Sign(xx), 0, 1 << 20);
        xx = 0;
    }
    x += xx;
    // Vertical move; coming down onto a block at a pixel a frame or faster is a landing.
    if (SolidAt(*this, x, y + yy)) {
        StepToBlock(*this, 0, mathx::Sign(yy), 1 << 20);
        if (std::floor(yy) > 0) {
            RigLandingDip(rig, yy, dir);
            springjumptimer = springjumptimerdef;
            r.audio->Play("snLand", 5, false, 0.7, r.drawRng.Range(0.7, 1.3), PanAt(r, x));
            LandDust(*this);
        }
        yy = 0;
    }
    y += yy;
    // The drawing follows.
    RigUpdate(rig, RigMotion{x, y, xx, yy, dir, touchground}, r.drawRng);
    // Dust trail.
    if (dusttrail > 0) {
        dusttrail -= 1;
        if (std::fmod(dusttrail, 7) == 0) {
            auto* e = DustPuff(*this, x, y);
            e->timer = 0;
            e->xx = mathx::Sign(xx) / 2;
        }
    }
    // Trail dot and ring.
    PlaceTrailAndRing(*this);
}

void oPlayer::Flap() {
    Runtime& r = *rt;
    const double H = r.world.RoomHeight();
    virt_key_w_pressed = 1;
    bool super = (springjumptimer > 0 || y > H - flight::kSuperFlapNearBottom) && (passive == Passive::ChickenHop || passive == Passive::All);
    if (super) {
        yy = -jumpforce * flight::kSuperFlap;
        dusttrail = 30;
        LandDust(*this);
        r.audio->Play("snSuperJump", 5, false, 0.5, 1, PanAt(r, x));
    } else {
        yy = -jumpforce;
    }
    if (touchground) {
        auto* e = DustPuff(*this, x, y);
        e->image_xscale = 0.9;
        e->image_angle = 0;
        e->yy = -0.6;
        e->timer = 0;
        RigFootKick(rig, x);
    } else if (y > H - flight::kLavaSplashNearBottom) {
        auto* e = MakeEffect(r, x, H - 10, 200, SPR(sLavaBubble));
        e->image_index = 11;
        e->image_speed = 0.3;
        e->playanimationanderase = true;
        e->fadeout = false;
        e->image_xscale = r.drawRng.Choose({1.0, -1.0});
    }
    r.audio->Play(r.drawRng.Choose<const char*>({"snFly1", "snFly2", "snFly3"}), 5, false, 0.3, 1, PanAt(r, x));
}

void oPlayer::MatchControls() {
    Runtime& r = *rt;
    const double H = r.world.RoomHeight();
    // Flap: one per press ("Old Glory" flaps by itself on the ground).
    bool flapWanted = PressedDir(Action::Flap) || (touchground && skin == kOldGlory);
    if (flapWanted && !respawningoutofbounds && (!MatchWon(r) || y > H - 400)) Flap();
    // Left or right, left first.
    if (HeldDir(Action::Left)) {
        virt_key_a_pressed = 1;
        xx -= xvel;
        if (dir != -1) {
            dir = -1;
            RigSnapFacing(rig, -1);
        }
        if (touchground) {
            rig.feetcycle += rig.feetcyclespd;
            WalkingDust(*this, rig.feetcycle, xx);
        }
    } else if (HeldDir(Action::Right)) {
        virt_key_d_pressed = 1;
        xx += xvel;
        if (dir != 1) {
            dir = 1;
            RigSnapFacing(rig, 1);
        }
        if (touchground) {
            rig.feetcycle -= rig.feetcyclespd;
            WalkingDust(*this, rig.feetcycle, xx);
        }
    }
    // Down: crouch on the ground, the active ability in the air.
    bool downHeld = HeldDir(Action::Ability);
    bool downPressed = PressedDir(Action::Ability);
    if (downHeld && touchground && std::fabs(xx) <= 0.6) {
        Crouch(downPressed);
    } else if (downPressed && !touchground) {
        TriggerActive(*this);
        virt_key_s_pressed = 1;
    }
}

void oPlayer::SelectControls() {
    Runtime& r = *rt;
    double mx = r.world.MouseX(), my = r.world.MouseY();
    bool click = r.input.MousePressed(0);
    bool inY = my > y - 200 && my < y + 20;
    // Held, Left or Right steps on through the characters as a held direction does in the menus.
    auto repeats = [&](Action a, int& held) {
        held = HeldDir(a) ? held + 1 : 0;
        return MenuRepeat::FiresAfter(held);
    };
    const bool leftRepeats = repeats(Action::Left, selectLeftHeld);
    const bool rightRepeats = repeats(Action::Right, selectRightHeld);
    bool prev = PressedDir(Action::Left) || leftRepeats || (click && inY && mx > x - 220 && mx <= x);
    bool next = PressedDir(Action::Right) || rightRepeats || (click && inY && mx > x && mx < x + 220);
    // A character another knight has is stepped over: two knights never fly as one.
    auto stepTo = [&](int step) {
        const int n = Globals::kRosterSize;
        int to = skin;
        do to = ((to + step) % n + n) % n;
        while (to != skin && CharacterTaken(r.world, *this, to));
        skin = to;
        SetSkin(*this, RosterKeyAt(skin));
        if (player == 1) r.g.lastskin1 = skin;
    };
    if (prev) stepTo(-1);
    if (next) stepTo(1);
    // Crouch: only the bound down key counts here (and the pad's buttons
    // that show the abilities on this screen).
    if (InfoHeld(*this) && touchground && std::fabs(xx) <= 0.6)
        Crouch(PressedDir(Action::Info));
}

bool InfoHeld(const oPlayer& p) { return p.HeldDir(Action::Info); }

void oPlayer::Crouch(bool pressedNow) {
    if (pressedNow) {
        RigNod(rig, dir);
        if (clucktimer <= 0) Cluck(*this);
    }
    rig.drawbodyspring += (20 - rig.drawbodyspring) * 0.5;
}

void Cluck(oPlayer& p) {
    Runtime& r = *p.rt;
    r.audio->Stop(p.clucksound);
    p.clucktimer = 6;
    // The sound's name and its pitch are drawn in two statements: within one
    // call the compiler picks the order, and gcc and clang pick differently.
    const char* cluck = r.drawRng.Choose<const char*>({"snCluck1", "snCluck2", "snCluck3", "snCluck4"});
    p.clucksound = r.audio->Play(cluck, 10, false, 1, r.drawRng.Range(0.9, 1.1), PanAt(r, p.x));
}

namespace {
// The walking keys at the bottom left, flap and ability at the bottom right,
// above the versus bar's height so that the inner two stay clear of it at
// the narrowest screen; the pause key at the left below the players' rows.
constexpr double kTouchKeysBottom = 77;  // from the screen's bottom to the keys' lower edge
constexpr double kTouchKeyStep = 245;    // from one key's left edge to the next
constexpr double kTouchKeyEdge = 15;     // the outer keys from the side edges
}  // namespace

TouchKeyRect TouchKeyAt(TouchKey k, double W, double H, double s, int knights) {
    const double y = H - kTouchKeysBottom - s;
    switch (k) {
        case TouchKey::Left: return {kTouchKeyEdge, y, s, s};
        case TouchKey::Right: return {kTouchKeyEdge + kTouchKeyStep, y, s, s};
        case TouchKey::Flap: return {W - kTouchKeyEdge - s, y, s, s};
        case TouchKey::Ability: return {W - kTouchKeyEdge - s - kTouchKeyStep, y, s, s};
        case TouchKey::Pause: break;
    }
    return {kTouchKeyEdge, 30 + 50.0 * knights, s / 2.5, s};
}

void CreateVirtualKeys(oPlayer& p) {
    Runtime& r = *p.rt;
    const double W = r.world.screenW, H = r.world.screenH, s = p.virt_key_size;
    Input& in = r.input;
    in.ClearVirtualKeys();
    const int knights = DisplayRows(r);
    const std::pair<TouchKey, int> keys[] = {{TouchKey::Left, vk::Letter('A')},
                                             {TouchKey::Right, vk::Letter('D')},
                                             {TouchKey::Flap, vk::Letter('W')},
                                             {TouchKey::Ability, vk::Letter('S')},
                                             {TouchKey::Pause, vk::Escape}};
    for (const auto& [k, key] : keys) {
        const TouchKeyRect t = TouchKeyAt(k, W, H, s, knights);
        in.AddVirtualKey(t.x, t.y, t.w, t.h, key);
    }
}
