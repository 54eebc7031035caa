#include "ui/title_focus.h"

#include <string>
#include <vector>

#include "core/runtime.h"
#include "core/sprites.h"
#include "core/vk.h"
#include "ui/title.h"
#include "ui/title_settings.h"

namespace {
// The title's objects stand in the room; the focus works in screen space.
FocusRect ToScreen(const Runtime& r, const FocusRect& f) {
    const View& v = r.world.view;
    const double sx = r.world.screenW / v.w, sy = r.world.screenH / v.h;
    return {(f.x - v.l) * sx, (f.y - v.t) * sy, f.w * sx, f.h * sy};
}
}  // namespace

void TitleFocus(oIntro& intro) {
    Runtime& r = *intro.rt;
    World& w = r.world;
    std::vector<FocusControl> c;
    std::vector<Object*> owners;
    w.With<oMenuButton>([&](oMenuButton& b) {
        if (dynamic_cast<oSettingsCog*>(&b)) {
            // The cog is a small shield, not a banner.
            const Box cog = b.BBox();
            c.push_back({b.option, ToScreen(r, {cog.l, cog.t, cog.r - cog.l, cog.b - cog.t})});
            owners.push_back(&b);
            return;
        }
        FocusRect box = SpriteLook(b.sprite_index, b.x, b.y);
        // The painted banner fills the image's top 60 px, and widens with the entry.
        FocusRect banner{box.x + 5 * b.image_xscale, box.y + 2, (box.w - 8) * b.image_xscale, 60};
        c.push_back({b.option, ToScreen(r, box), true, ToScreen(r, banner)});
        owners.push_back(&b);
    });
    w.With<oLink>([&](oLink& l) {
        c.push_back({l.focusId, ToScreen(r, SpriteLook(l.sprite_index, l.x, l.y))});
        owners.push_back(&l);
    });
    intro.focus.SetControls(std::move(c));
    intro.focus.Open("title", "PLAY", w.FrameNumber());
    MenuEvent ev = intro.focus.Update(r, "title", w.MouseGuiX(), w.MouseGuiY());
    // Escape (or the pad's B) is the way out: it brings the focus to QUIT, which Enter then uses.
    if ((ev.back || r.input.Pressed(vk::Escape)) && ev.activated.empty() && intro.focus.Focused() != "QUIT") {
        intro.focus.Reset("QUIT");
        r.menuFocus.control = intro.focus.Focused();
        r.menuFocus.lit = true;
        ev.moved = true;
    }
    // A key moving the focus clicks like the pointer coming onto an entry.
    if (ev.moved) r.audio->Play("snMenuClick", 10, false, 0.5);
    if (ev.activated.empty()) return;
    const auto& list = intro.focus.Controls();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].id != ev.activated) continue;
        if (auto* b = dynamic_cast<oMenuButton*>(owners[i])) b->Use();
        else if (auto* l = dynamic_cast<oLink*>(owners[i])) l->Use();
    }
}

void DrawTitleFocus(oIntro& intro) {
    Runtime& r = *intro.rt;
    if (r.menuFocus.screen == "title")
        intro.focus.Draw(*r.gfx, double(r.world.FrameNumber()), 1, PennantSide::Left);
}

bool TitleFocusShows(const oIntro& intro, const char* id) {
    return intro.rt->menuFocus.screen == "title" && intro.focus.Shows(id);
}
