// The game's own checks of what must never happen, which stop a run at once.
// They are compiled out of the game's builds (NDEBUG); this binary links a
// copy of the game library that keeps them.
#include <gtest/gtest.h>

#include "roster/part_images.h"
#include "sim.h"

#ifdef NDEBUG
#error "the assertion checks are built without NDEBUG"
#endif

namespace {
// An object whose draw takes a number from the gameplay random source.
struct DrawsFromTheGameplaySource : Object {
    static constexpr Cls kClass = Cls::oFondo;
    void Draw() override { rt->rng.Unit(); }
};
}  // namespace

TEST(FrameModelDeathTest, DrawingFromTheGameplaySourceStops) {
    Sim s;
    s.Enter();
    s.Step();
    s.rt.world.Create<DrawsFromTheGameplaySource>(0, 0, 0);
    EXPECT_DEATH(s.Step(), "drawn from while drawing");
}

TEST(PartImagesDeathTest, ASlotOutOfRangeStops) {
    PartImages p;
    EXPECT_DEATH(p.Slot(PartImages::kSlots), "out of range");
    EXPECT_DEATH(p.Slot(-1), "out of range");
    EXPECT_EQ(&p.Slot(PartImages::kSlots - 1), &p.knighthairsprite) << "the last slot is in range";
}
