/*
 * Resolves sets of image names to sprite ids and gives access by index to the named fields of a
 * set. The field table and the name tables must keep one slot order, since FromNames pairs them
 * purely by position.
 */
#include "roster/part_images.h"

#include <cassert>

#include "core/sprites.h"

namespace {
// The thirteen slots, in drawing-set order.
constexpr int PartImages::*kSlotFields[PartImages::kSlots] = {
    &PartImages::bodysprite,       &PartImages::headsprite,       &PartImages::headblinksprite,
    &PartImages::necksprite,       &PartImages::lancesprite,      &PartImages::tailsprite,
    &PartImages::feetsprite,       &PartImages::feetsprite2,      &PartImages::knightlegssprite,
    &PartImages::knightbodysprite, &PartImages::knightheadsprite, &PartImages::knightheadblinksprite,
    &PartImages::knighthairsprite,
};
}  // namespace

int& PartImages::Slot(int i) {
    assert(i >= 0 && i < kSlots && "a part-image slot out of range");
    // The table holds pointers to members, so this yields the field itself and a write through it
    // changes this set: slot 4 is `lancesprite`. Where NDEBUG removes the assert, nothing else
    // checks the index.
    return this->*kSlotFields[i];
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
    // Resolved on the first call, when Sprites() is needed, and kept from then on; callers receive
    // copies, so changing one leaves the shared set intact.
    static const PartImages images = FromNames(kDefaultNames);
    return images;
}

PartImages PartImages::EnemyDefault() {
    static const PartImages images = FromNames(kEnemyDefaultNames);
    return images;
}
