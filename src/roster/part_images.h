#pragma once
#include <array>

// The thirteen part images a knight is drawn from, in slot order.
struct PartImages {
    int bodysprite = -1, headsprite = -1, headblinksprite = -1, necksprite = -1, lancesprite = -1,
        tailsprite = -1, feetsprite = -1, feetsprite2 = -1, knightlegssprite = -1,
        knightbodysprite = -1, knightheadsprite = -1, knightheadblinksprite = -1,
        knighthairsprite = -1;
    static constexpr int kSlots = 13;
    // Slot i, 0 to kSlots - 1 (anything else is a fault in the caller).
    int& Slot(int i);
    int Slot(int i) const { return const_cast<PartImages*>(this)->Slot(i); }
    // The default set: the look of `player1`.
    static PartImages Default();
    // The look an enemy knight has before a spawner dresses it.
    static PartImages EnemyDefault();

    // A set by image names, slot by slot; a null name takes the image the
    // slot has in the default set.
    using Names = std::array<const char*, kSlots>;
    static PartImages FromNames(const Names& names);
};
