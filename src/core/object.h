#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "core/gfx.h"

struct Runtime;
struct ObjectCopyOps;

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
    oOnlineSelect,
    Count
};

Cls ParentOf(Cls c);  // Cls::Count when the class has no parent
// A class and every class that descends from it.
struct ClassList {
    int ids[size_t(Cls::Count)] = {};
    int count = 0;
    const int* begin() const { return ids; }
    const int* end() const { return ids + count; }
};
namespace object_detail {
extern const std::array<ClassList, size_t(Cls::Count)> kFamilies;
}
// Inline: the queries and collision tests ask for it many times a frame.
inline const ClassList& ClassAndChildren(Cls c) { return object_detail::kFamilies[size_t(c)]; }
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
    // The fields the frame loop reads of every object, every frame, come
    // first: with the world's objects on cache-line boundaries, its passes
    // over the objects read one line of each (the next holds the image's
    // scales and what the image table says of the image and mask).
    Cls cls = Cls::Count;
    bool alive = true;
    bool visible = true;
    bool pointerInside = false;
    bool inDepthOrder = false;  // held in the world's list of visible objects by depth
    double depth = 0;
    double depthInOrder = 0;  // the depth it holds there
    double image_index = 0, image_speed = 1;
    int sprite_index = -1;

private:
    // The number of frames of the image `frameSprite_`, looked up again only
    // when the image changes (the animation's wrap asks for every object).
    mutable int frameSprite_ = -2;
    mutable int frames_ = 0;

public:
    // Set by the object's own world draw: this frame's screen draw is left
    // out (for a class whose objects mostly have nothing for the screen).
    bool skipScreenDraw = false;

    // The next line: what the callbacks read first (the owner, the place),
    // then the image's scales and what the image table says of them.
    Runtime* rt = nullptr;
    uint64_t id = 0;
    double x = 0, y = 0;
    int mask_index = -1;  // -1: the collision box comes with the image
    double image_xscale = 1, image_yscale = 1;

private:
    // What the image table says of the current image and mask, looked up
    // again only when they or the scales change (collision tests run
    // through these many times a frame).
    struct ImageFacts {
        int sprite = -1, mask = -1;
        double xscale = 1, yscale = 1;
        bool hasBox = false;  // false without an image or mask
        Box box;              // the collision box around the origin
    };
    mutable ImageFacts facts_{-2, -2, 0, 0, false, {}};

public:
    double xstart = 0, ystart = 0;
    double image_angle = 0, image_alpha = 1;
    Color image_blend = Color::White();
    // How the frame ring copies it (its own type's), set as it is made.
    const ObjectCopyOps* copyOps = nullptr;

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
    int FrameCount() const {
        if (frameSprite_ != sprite_index) LookUpFrames();
        return frames_;
    }
    int Frame() const;  // the whole frame shown now
    Box BoxAt(double px, double py) const {
        const ImageFacts& f = Facts();
        if (!f.hasBox) return {};
        return {px + f.box.l, py + f.box.t, px + f.box.r, py + f.box.b};
    }
    Box BBox() const { return BoxAt(x, y); }
    double Width() const;  // the image's width times the horizontal scale

private:
    const ImageFacts& Facts() const {
        const ImageFacts& f = facts_;
        if (f.sprite == sprite_index && f.mask == mask_index && f.xscale == image_xscale &&
            f.yscale == image_yscale)
            return f;
        return LookUpFacts();
    }
    const ImageFacts& LookUpFacts() const;
    void LookUpFrames() const;
};

// A reference to an object that is checked on use: it yields nothing once the
// object has been removed.
struct Handle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};
