#pragma once
#include "core/gfx.h"
#include "roster/part_images.h"

// The select panel's right half: an arched window with the character standing
// in it, a dusk sky for one that is unlocked, night and a silhouette for one
// that is locked, right of the screen's `middle`. Fades with the panel (`alpha`).
void DrawSelectPortrait(Renderer& g, const PartImages& parts, bool unlocked, double alpha, double middle);

// A light card behind the biography, whose crimson would not read on the
// panel's dark window: it fills the window (left of the portrait), so that
// no empty black is left under a short text. The text is centred at x, from
// y down.
void DrawBiographyCard(Renderer& g, double x, double y, double alpha);
