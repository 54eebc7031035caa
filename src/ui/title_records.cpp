#include "ui/title_records.h"

#include "core/runtime.h"
#include "core/sprites.h"
#include "ui/title.h"

namespace {
constexpr double kTrophyX = 1200, kTrophyY = 72;  // left of the cog, in the sky clear of the menu's panel
constexpr double kTrophyScale = 0.28, kTrophyDrop = 30;  // the cup on the shield, its foot this far below the middle
}  // namespace

void oRecordsButton::Create() {
    oSettingsCog::Create();
    option = "RECORDS";
}

void oRecordsButton::Draw() {
    Renderer& g = *rt->gfx;
    DrawParams p;
    p.xscale = p.yscale = kScale;
    g.Sprite(sprite_index, int(image_index), x, y, p);
    DrawParams cup;
    cup.xscale = cup.yscale = kTrophyScale;
    g.Sprite(SPR(sGold3), 0, x, y + kTrophyDrop, cup);
}

void oRecordsButton::Use() {
    rt->audio->Play("snMenuClick", 10, false, 0.5);
    OpenTitleRecords(*rt);
}

void OpenTitleRecords(Runtime& rt) {
    if (oIntro* i = rt.world.First<oIntro>()) i->records.Open(rt);
}

void PlaceRecordsButton(Runtime& rt) { rt.world.Create<oRecordsButton>(kTrophyX, kTrophyY, -10); }
