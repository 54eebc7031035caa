/*
 * Runs a small shield button that opens the settings held by the title's oIntro. Pointer presses
 * and focus activation both end in the virtual Use, so a derived button opens another screen yet
 * keeps these hover and press rules.
 */
#include "ui/title_settings.h"

#include "core/runtime.h"
#include "core/sprites.h"
#include "ui/title_focus.h"

namespace {
constexpr double kCogX = 1290, kCogY = 72;  // in the sky at the top right, clear of the menu's panel
}  // namespace

void oSettingsCog::Create() {
    SetSprite(SPR(sGUIPauseButton));
    option = "SETTINGS";
    // Until this turns true, Update leaves the frame alone and hovering or pressing does nothing.
    visible = false;
    image_speed = 0;
    image_index = 0;
    image_xscale = image_yscale = kScale;
}

void oSettingsCog::Update() {
    // Lit under the pointer or with the keyboard and pad focus.
    if (const oIntro* i = rt->world.First<oIntro>(); i && visible)
        image_index = pointerInside || TitleFocusShows(*i, option.c_str()) ? 1 : 0;
}

void oSettingsCog::Draw() {
    Renderer& g = *rt->gfx;
    DrawParams p;
    p.xscale = p.yscale = kScale;
    g.Sprite(sprite_index, int(image_index), x, y, p);
    g.Sprite(SPR(sGUISettingsIcon), 0, x, y, p);
}

void oSettingsCog::PointerEnter() {
    if (!visible || TitleSettingsOpen(*rt)) return;
    image_index = 1;
    rt->audio->Play("snMenuClick", 10, false, 0.5);
}

// If the keyboard or pad focus is still here, the next Update sets frame 1 again.
void oSettingsCog::PointerLeave() { image_index = 0; }

void oSettingsCog::PointerPress() {
    if (visible && !TitleSettingsOpen(*rt)) Use();
}

// Tests neither visibility nor open screens; PointerPress does so before calling.
void oSettingsCog::Use() {
    rt->audio->Play("snMenuClick", 10, false, 0.5);
    OpenTitleSettings(*rt);
}

void OpenTitleSettings(Runtime& rt) {
    if (oIntro* i = rt.world.First<oIntro>()) i->settings.Open(rt);
}

void PlaceSettingsCog(Runtime& rt) { rt.world.Create<oSettingsCog>(kCogX, kCogY, -10); }
