/*
 * Holds the class table with its parent links, and the parts of Object that depend on the image
 * table. The family lists are computed from the parent links at compile time, and queries for a
 * class and its children read them. Frame counts and collision boxes are cached in each object:
 * the inline getters in the header compare the cached keys with the current fields and call the
 * look-ups here only when these differ.
 */
#include "core/object.h"

#include <array>
#include <cmath>
#include <utility>

#include "core/runtime.h"
#include "core/sprites.h"

namespace {
struct ClassEntry {
    const char* name;
    Cls parent;
};
// Indexed by the Cls value, so the rows must follow the order of the enum; the assert below checks
// only their number.
constexpr ClassEntry kClasses[] = {
    {"oAdversary", Cls::Count},
    {"oPlayer", Cls::oAdversary},
    {"oEnemy", Cls::oAdversary},
    {"oWall", Cls::Count},
    {"oPlat1", Cls::Count},
    {"oPlat2", Cls::Count},
    {"oLava", Cls::Count},
    {"oGame", Cls::Count},
    {"oCamara", Cls::Count},
    {"oGenericFadeoutEffect", Cls::Count},
    {"oGUISlash", Cls::Count},
    {"oTrail", Cls::Count},
    {"oCircleBar", Cls::Count},
    {"oEgg", Cls::Count},
    {"oPlayerEgg", Cls::Count},
    {"oEnemySpawner", Cls::Count},
    {"oCrowd", Cls::Count},
    {"oCrowd19", Cls::oCrowd},
    {"oCrowd27", Cls::oCrowd},
    {"oFondoBg", Cls::Count},
    {"oFondoGlow", Cls::Count},
    {"oFondo", Cls::Count},
    {"oFondo2", Cls::Count},
    {"oGold", Cls::Count},
    {"oGold2", Cls::Count},
    {"oGold3", Cls::Count},
    {"oGold4", Cls::Count},
    {"oLavaBubble", Cls::Count},
    {"oLavaGlow", Cls::Count},
    {"oIntro", Cls::Count},
    {"oMenuButton", Cls::Count},
    {"oLink", Cls::Count},
    {"oMenuBG", Cls::Count},
    {"oOnlineSelect", Cls::Count},
};
static_assert(sizeof(kClasses) / sizeof(kClasses[0]) == size_t(Cls::Count));

constexpr Cls Parent(Cls c) { return c == Cls::Count ? Cls::Count : kClasses[int(c)].parent; }

constexpr bool Descends(Cls c, Cls base) {
    for (Cls k = c; k != Cls::Count; k = Parent(k))
        if (k == base) return true;
    return false;
}

// Worked out by the compiler: the queries run through it many times a frame.
constexpr auto kFamilyTable = [] {
    // Each list is in enum order and includes the class itself: the one for oAdversary holds 0, 1,
    // 2 with a count of 3.
    std::array<ClassList, size_t(Cls::Count)> t{};
    for (int base = 0; base < int(Cls::Count); ++base)
        for (int k = 0; k < int(Cls::Count); ++k)
            if (Descends(Cls(k), Cls(base))) t[size_t(base)].ids[t[size_t(base)].count++] = k;
    return t;
}();
}  // namespace

Cls ParentOf(Cls c) { return Parent(c); }
bool IsA(Cls c, Cls base) { return Descends(c, base); }
// Declared in the header, so that the look-up inlines.
namespace object_detail {
// The earlier extern declaration gives this constant external linkage, which a constexpr variable
// would not have by itself.
constexpr std::array<ClassList, size_t(Cls::Count)> kFamilies = kFamilyTable;
}  // namespace object_detail

const char* ClassName(Cls c) { return c == Cls::Count ? "?" : kClasses[int(c)].name; }

// A negative sprite keeps the previous animation speed. image_index is not reset; Frame wraps it
// into the new image's range.
void Object::SetSprite(int sprite) {
    sprite_index = sprite;
    if (sprite >= 0) image_speed = Sprites().Get(sprite).speed;
}

void Object::LookUpFrames() const {
    frameSprite_ = sprite_index;
    frames_ = sprite_index >= 0 ? Sprites().Get(sprite_index).frames : 0;
}

const Object::ImageFacts& Object::LookUpFacts() const {
    // The four inputs are stored along with the box, as Facts compares them to decide whether the
    // box still holds.
    ImageFacts& f = facts_;
    f.sprite = sprite_index;
    f.mask = mask_index;
    f.xscale = image_xscale;
    f.yscale = image_yscale;
    f.box = {};
    int m = mask_index >= 0 ? mask_index : sprite_index;
    f.hasBox = m >= 0;
    if (m >= 0) {
        const SpriteInfo& s = Sprites().Get(m);
        double x1 = (s.bl - s.xorig) * image_xscale, x2 = (s.br - s.xorig) * image_xscale;
        double y1 = (s.bt - s.yorig) * image_yscale, y2 = (s.bb - s.yorig) * image_yscale;
        // A negative scale mirrors the box about the origin and swaps its edges: with bl 4, br 20,
        // xorig 10 and scale -1 they come out as 6 and -10. Unswapped, Box::Empty would be true
        // and nothing would overlap it.
        if (x1 > x2) std::swap(x1, x2);
        if (y1 > y2) std::swap(y1, y2);
        f.box = {x1, y1, x2, y2};
    }
    return f;
}



int Object::Frame() const {
    int n = FrameCount();
    if (n <= 0) return 0;
    // The remainder keeps the sign of the dividend: image_index -0.5 with 4 frames gives -1, which
    // the next line turns into frame 3.
    int f = int(std::floor(image_index)) % n;
    return f < 0 ? f + n : f;
}

double Object::Width() const {
    return sprite_index >= 0 ? Sprites().Get(sprite_index).w * image_xscale : 0;
}



void Object::DrawSelf() {
    if (sprite_index < 0 || !rt->gfx->Active()) return;
    DrawParams p;
    p.xscale = image_xscale;
    p.yscale = image_yscale;
    p.angle = image_angle;
    p.tint = image_blend;
    p.alpha = image_alpha;
    rt->gfx->Sprite(sprite_index, Frame(), x, y, p);
}

void Runtime::Log(const std::string& line) {
    log.push_back(line);
    if (echoLog || (echoInDebug && Globals::Set(g.debug))) std::fprintf(stderr, "%s\n", line.c_str());
}
