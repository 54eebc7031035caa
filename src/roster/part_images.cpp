#include "roster/part_images.h"

#include "core/sprites.h"

// The thirteen slots, in drawing-set order.
int& PartImages::Slot(int i) {
    switch (i) {
        case 0: return bodysprite;
        case 1: return headsprite;
        case 2: return headblinksprite;
        case 3: return necksprite;
        case 4: return lancesprite;
        case 5: return tailsprite;
        case 6: return feetsprite;
        case 7: return feetsprite2;
        case 8: return knightlegssprite;
        case 9: return knightbodysprite;
        case 10: return knightheadsprite;
        case 11: return knightheadblinksprite;
        case 12: return knighthairsprite;
    }
    // Out of range: a scratch cell, so a stray write never lands on a real slot.
    static int scratch;
    scratch = -1;
    return scratch;
}

namespace {
// clang-format off
constexpr PartImages::Names kDefaultNames = {
    "sChickBody",       "sChickHead",       "sChickHeadBlink",  "sChickNeck",
    "sChickLance",      "sChickTail",       "sChickFeet",       "sChickFeetDown",
    "sChickKnightLegs", "sChickKnightBody", "sChickKnightHead", "sChickKnightHeadBlink",
    "sChickKnightHair"};

constexpr PartImages::Names kEnemyDefaultNames = {
    "sChickBody2",      "sChickHead2",       "sChickHeadBlink",  "sChickNeck",
    "sChickLance2",     "sChickTail",        "sChickFeet",       "sChickFeetDown",
    "sChickKnightLegs", "sChickKnightBody2", "sChickKnightHead2", "sChickKnightHeadBlink",
    "sBlank"};
// clang-format on
}  // namespace

PartImages PartImages::FromNames(const Names& names) {
    PartImages p;
    for (int i = 0; i < kSlots; ++i) p.Slot(i) = Sprites().Id(names[i] ? names[i] : kDefaultNames[i]);
    return p;
}

PartImages PartImages::Default() {
    static const PartImages images = FromNames(kDefaultNames);
    return images;
}

PartImages PartImages::EnemyDefault() {
    static const PartImages images = FromNames(kEnemyDefaultNames);
    return images;
}
