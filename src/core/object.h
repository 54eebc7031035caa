#pragma once
#include <cstdint>
#include <vector>

#include "core/gfx.h"

struct Runtime;

// Every object class of the game. A class may have a parent: a query for the
// parent also finds the children (the two knight classes are adversaries).
enum class Cls : int {
    oAdversary,
    oPlayer,
    oEnemy,
    oWall,
    oPlat1,
    oPlat2,
    oLava,
    oGame,
    oCamara,
    oGenericFadeoutEffect,
    oGUISlash,
    oTrail,
    oCircleBar,
    oEgg,
    oPlayerEgg,
    oEnemySpawner,
    oCrowd,
    oCrowd19,
    oCrowd27,
    oFondoBg,
    oFondoGlow,
    oFondo,
    oFondo2,
    oGold,
    oGold2,
    oGold3,
    oGold4,
    oLavaBubble,
    oLavaGlow,
    oIntro,
    oMenuButton,
    oLink,
    oMenuBG,
    Count
};

Cls ParentOf(Cls c);  // Cls::Count when the class has no parent
// The class itself and every class that descends from it.
const std::vector<int>& ClassAndChildren(Cls c);
bool IsA(Cls c, Cls base);
const char* ClassName(Cls c);

struct Box {
    double l = 0, t = 0, r = 0, b = 0;
    bool Empty() const { return r <= l || b <= t; }
};
inline bool Overlap(const Box& a, const Box& b) {
    return !a.Empty() && !b.Empty() && a.l < b.r && b.l < a.r && a.t < b.b && b.t < a.b;
}

// A game object: position, depth, an image with a fractional frame advanced
// by its animation speed every frame, scales, angle and opacity, and the
// callbacks the frame loop runs.
struct Object {
    Runtime* rt = nullptr;
    Cls cls = Cls::Count;
    uint64_t id = 0;
    bool alive = true;
    bool visible = true;

    double x = 0, y = 0, xstart = 0, ystart = 0;
    double depth = 0;
    int sprite_index = -1;
    int mask_index = -1;  // -1: the collision box comes with the image
    double image_index = 0, image_speed = 1;
    double image_xscale = 1, image_yscale = 1, image_angle = 0, image_alpha = 1;
    Color image_blend = Color::White();
    bool pointerInside = false;

    virtual ~Object() = default;
    virtual void Create() {}
    virtual void Update() {}
    // The update while the game is paused: nothing, for most classes. A class
    // that keeps running while paused (or keeps part of its update) says so here.
    virtual void PausedUpdate() {}
    virtual void AfterUpdate() {}
    virtual void Draw() { DrawSelf(); }
    virtual void DrawGui() {}
    virtual void DrawGuiEnd() {}
    // Pointer callbacks, for objects that ask for them.
    virtual bool WantsPointer() const { return false; }
    virtual void PointerEnter() {}
    virtual void PointerLeave() {}
    virtual void PointerPress() {}

    void DrawSelf();
    void SetSprite(int sprite);  // also takes the image's own animation speed
    int FrameCount() const;
    int Frame() const;  // the whole frame shown now
    Box BoxAt(double px, double py) const;
    Box BBox() const { return BoxAt(x, y); }
    double Width() const;  // the image's width times the horizontal scale
};

// A reference to an object that is checked on use: it yields nothing once the
// object has been removed.
struct Handle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};
