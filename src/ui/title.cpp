#include "ui/title.h"

#include <algorithm>
#include <cmath>

#include "core/design_size.h"
#include "core/mathx.h"
#include "core/runtime.h"
#include "core/sprites.h"
#include "fx/shake.h"
#include "match/screens/progress_notices.h"
#include "roster/save.h"
#include "scene/camera.h"
#include "ui/title_records.h"
#include "ui/title_settings.h"
#include "ui/title_focus.h"

namespace {
// The three layers of the title's picture: the nearer, the more it follows the
// pointer (a share of the pointer's distance) and the wider it circles (px).
constexpr double kFrontFollow = 1.0 / 60, kFrontCircle = 5;
constexpr double kMiddleFollow = 1.0 / 120, kMiddleCircle = 3;
constexpr double kBackFollow = 1.0 / 180, kBackCircle = 1;

oIntro* Intro(Runtime& rt) { return rt.world.First<oIntro>(); }
}  // namespace

void DrawBeyondTheRoom(Runtime& r) {
    // The title is one picture of the design's size: a picture of another
    // shape shows it whole in its middle, with dark bars where it ends.
    const View& v = r.world.view;
    const double W = r.world.RoomWidth(), H = r.world.RoomHeight();
    constexpr Color kBeyond{0, 0, 0};
    Renderer& g = *r.gfx;
    const double l = v.l - 10, t = v.t - 10, rr = v.l + v.w + 10, b = v.t + v.h + 10;
    if (v.l < 0) g.Rect(l, t, 0, b, kBeyond, 1);
    if (v.l + v.w > W) g.Rect(W, t, rr, b, kBeyond, 1);
    if (v.t < 0) g.Rect(0, t, W, 0, kBeyond, 1);
    if (v.t + v.h > H) g.Rect(0, H, W, b, kBeyond, 1);
}

namespace {

bool MenuUp(Runtime& rt) {
    oIntro* i = Intro(rt);
    return i && i->animdone && !i->settings.IsOpen() && !i->records.IsOpen() && !i->online.IsOpen();
}
// PLAY ONLINE stands in the sky under the game's name, clear of the menu's
// panel (whose three entries keep their places).
constexpr double kOnlineX = 100, kOnlineY = 284;
}  // namespace

bool TitleSettingsOpen(Runtime& rt) {
    oIntro* i = Intro(rt);
    return i && (i->settings.IsOpen() || i->records.IsOpen() || i->online.IsOpen());
}

void oIntro::Create() {
    Runtime& r = *rt;
    // The window the player left somewhere keeps its place; otherwise it is
    // sized to what the desktop leaves free, at most the design size.
    if (!r.settings.window.known) {
        int uw = kDesignWidth, uh = kDesignHeight;
        r.window->UsableSize(uw, uh);
        scale_canvas(r, kDesignWidth, kDesignHeight, std::min(kDesignWidth, uw), std::min(kDesignHeight, uh), true);
    }
    r.audio->StopAll();
    // A player who chose full screen has it from the title on.
    FollowFullscreenChoice(r);
    SetSprite(SPR(sTitleArt));
    x = -2500;
    lerptarg = 0;  // the art's place in the room, which the view keeps in its middle
}

void oIntro::Update() {
    Runtime& r = *rt;
    // F switches full screen, unless the settings screen waits for a key.
    // Nor while a field of the online menu takes what is typed.
    if (settings.Waiting() == SettingRow::Count && !r.textWanted) FullscreenCheckChange(r);
    // The picture keeps the window's shape as it is resized.
    FitView(r);
    const int last = FrameCount() - 1;
    // The maker's logo: in over 50 frames, held 120, out over 25.
    if (state == 0) {
        opacity += 0.02;
        if (timerpig > 0) {
            if (opacity >= 1) {
                if (!pigsound) {
                    r.audio->Play("snPig", 10, false, 0.3);
                    pigsound = true;
                }
                opacity = 1;
                timerpig -= 1;
            }
        } else {
            opacity -= 0.06;
            if (opacity <= 0) {
                state = 1;
                opacity = 1;
                r.audio->Play("snIntro1", 10, false, 0.4);
            }
        }
    } else {
        // The title slides in, lands with a shake and brings up the menu.
        if (x != lerptarg && image_index >= 3) image_index = 0;
        if (!movestop) {
            x += (lerptarg - x) * 0.05;
            if (x > lerptarg - 5) {
                x = lerptarg;
                movestop = true;
                r.audio->Play("snIntro2", 10, false, 1);
                LoadGame(r);
            }
        }
        if (movestop && image_index >= last) {
            image_index = last;
            image_speed = 0;
            if (!animdone) {
                rumble = 40;
                if (Globals::Set(r.g.music)) r.audio->Play("loop", 50, true, 0.2);
                r.world.With<oMenuButton>([](oMenuButton& b) { b.visible = true; });
                animdone = true;
            }
        }
        if (animdone) {
            const Point front = Layer(kFrontFollow, kFrontCircle), middle = Layer(kMiddleFollow, kMiddleCircle),
                        back = Layer(kBackFollow, kBackCircle);
            x = front.x, y = front.y;
            xx = middle.x, yy = middle.y;
            xxx = back.x, yyy = back.y;
            // The settings screen, when open, has the keys; the menu waits,
            // its focus kept on the cog for when the settings close.
            if (settings.IsOpen()) {
                settings.Update(r);
                focus.Open("title", "PLAY", r.world.FrameNumber());
            } else if (records.IsOpen()) {
                records.Update(r);
                focus.Open("title", "PLAY", r.world.FrameNumber());
            } else if (online.IsOpen()) {
                online.Update(r);
                focus.Open("title", "PLAY", r.world.FrameNumber());
            } else {
                TitleFocus(*this);
            }
        }
        spin += 1;
        if (spin >= 360) spin = 0;
    }
    // Any key or pad button, or a mouse button held, skips one stage.
    if (r.input.AnyKeyPressed() || r.input.AnyPadButtonPressed() || r.input.AnyMouseHeld()) {
        if (state == 0) {
            state = 1;
            opacity = 1;
            r.audio->Play("snIntro1", 10, false, 0.4);
        } else if (!movestop) {
            x = lerptarg;
            movestop = true;
            LoadGame(r);
            r.audio->Play("snIntro2", 10, false, 1);
        }
    }
    // The landing shake of the title art; the draw jitters the layers by it.
    rumblevalue = ShakeStep(rumble) * ShakeScale(r.settings.screenShake);
}

Point oIntro::Layer(double follow, double radius) const {
    const double px = rt->world.MouseX(), py = rt->world.MouseY();
    return {lerptarg + (px - lerptarg) * follow + radius * mathx::Dcos(spin), py * follow - radius * mathx::Dsin(spin)};
}

void oIntro::Draw() {
    Runtime& r = *rt;
    Renderer& g = *r.gfx;
    if (!g.Active()) return;
    const View& v = r.world.view;
    Rng& j = r.drawRng;
    // A shaken position, its two draws in a fixed order (a call's arguments have none).
    auto shaken = [&](double px, double py) {
        double dx = j.Range(-rumblevalue, rumblevalue);
        double dy = j.Range(-rumblevalue, rumblevalue);
        return Point{px + dx, py + dy};
    };
    if (animdone) {
        // The menu's panel stands between the picture's middle and front layers
        // (the back layer is opaque, so the panel must come after it).
        Point back = shaken(xxx, yyy), middle = shaken(xx, yy);
        g.Sprite(SPR(sParallax), 0, back.x, back.y, DrawParams{});
        g.Sprite(SPR(sParallax), 1, middle.x, middle.y, DrawParams{});
        g.Sprite(SPR(sMenuBg), 0, r.world.RoomWidth(), r.world.RoomHeight(), DrawParams{});
        Point front = shaken(x, y);
        g.Sprite(SPR(sParallax), 2, front.x, front.y, DrawParams{});
        g.Sprite(SPR(sTitle), 0, 40, 30, DrawParams{});
        // The strip of link icons only when the build names a page for them.
        if (r.world.First<oLink>()) g.Sprite(SPR(sLinks), 0, 0, r.world.RoomHeight(), DrawParams{});
    } else if (state == 1) {
        // The picture behind the sliding title stands where the menu will show
        // it (x is the slide's own here), so nothing jumps when the menu comes.
        const Point back = Layer(kBackFollow, kBackCircle), middle = Layer(kMiddleFollow, kMiddleCircle),
                    front = Layer(kFrontFollow, kFrontCircle);
        g.Sprite(SPR(sParallax), 0, back.x, back.y, DrawParams{});
        g.Sprite(SPR(sParallax), 1, middle.x, middle.y, DrawParams{});
        g.Sprite(SPR(sParallax), 2, front.x, front.y, DrawParams{});
        DrawParams p;
        p.alpha = opacity;
        g.Sprite(sprite_index, Frame(), x, y, p);
    }
    if (state == 0) {
        g.Rect(v.l - 10, v.t - 10, v.l + v.w + 10, v.t + v.h + 10, Color{42, 22, 34}, 1);
        DrawParams p;
        p.alpha = opacity;
        g.Sprite(SPR(sVexbramble), 0, v.l + v.w / 2, v.t + v.h / 2, p);
    } else {
        DrawBeyondTheRoom(r);
    }
}


void oIntro::DrawGui() {
    if (settings.IsOpen()) {
        settings.Draw(*rt);
        return;
    }
    if (records.IsOpen()) {
        records.Draw(*rt);
        return;
    }
    if (online.IsOpen()) {
        online.Draw(*rt);
        return;
    }
    // Above the link strip, when the build has links to show.
    if (animdone) DrawTitleNotices(*rt, rt->world.First<oLink>() ? Sprites().Get(SPR(sLinks)).h : 0);
    DrawTitleFocus(*this);
}

void oMenuButton::Create() {
    SetSprite(SPR(sMenuButton));
    visible = false;
    image_speed = 0;
    image_index = 0;
}

void oMenuButton::Update() {
    // Widened under the pointer or with the keyboard and pad focus.
    if (const oIntro* i = Intro(*rt); i && visible)
        image_xscale = pointerInside || TitleFocusShows(*i, option.c_str()) ? 1.1 : 1;
}

void oMenuButton::PointerEnter() {
    if (!visible || TitleSettingsOpen(*rt)) return;
    image_xscale = 1.1;
    rt->audio->Play("snMenuClick", 10, false, 0.5);
}

void oMenuButton::PointerLeave() { image_xscale = 1; }

void oMenuButton::PointerPress() {
    if (visible && !TitleSettingsOpen(*rt)) Use();
}

void oMenuButton::Use() {
    Runtime& r = *rt;
    if (option == "PLAY") {
        SaveGame(r);
        r.world.GotoRoom("Room1");
    } else if (option == "MUSIC") {
        r.audio->Play("snMenuClick", 10, false, 0.5);
        if (Globals::Set(r.g.music)) {
            r.g.music = 0;
            r.audio->StopAll();
        } else {
            r.g.music = 1;
            r.audio->Play("loop", 50, true, 0.3);
        }
    } else if (option == "QUIT") {
        r.quit = true;
    } else if (option == kPlayOnline) {
        r.audio->Play("snMenuClick", 10, false, 0.5);
        if (oIntro* i = Intro(r)) i->online.Open(r);
    }
}

void oMenuButton::Draw() {
    Renderer& g = *rt->gfx;
    DrawParams p;
    p.xscale = image_xscale;
    g.Sprite(sprite_index, 0, x, y, p);
    TextParams t;
    t.font = Font::Big;
    t.shadow = true;
    g.Text(x + 15, y + 15, option, t);
    if (option == "MUSIC") g.Sprite(sprite_index, Globals::Set(rt->g.music) ? 2 : 1, x, y, p);
}

void oLink::Create() {
    SetSprite(SPR(sLinkHighlight));
    visible = false;
    link = rt->urls.store;
}

void oLink::Update() {
    if (const oIntro* i = Intro(*rt); i && MenuUp(*rt))
        visible = pointerInside || TitleFocusShows(*i, focusId.c_str());
}

void oLink::PointerEnter() {
    if (MenuUp(*rt)) visible = true;
}

void oLink::PointerLeave() { visible = false; }

void oLink::PointerPress() {
    if (MenuUp(*rt)) Use();
}

void oLink::Use() {
    if (!link.empty()) rt->window->OpenUrl(link);
}

void BuildTitle(Runtime& rt) {
    World& w = rt.world;
    w.Create<oIntro>(-2500, 0, 0);
    const char* options[] = {"PLAY", "MUSIC", "QUIT"};
    for (int i = 0; i < 3; ++i) {
        auto* b = w.Create<oMenuButton>(930, 340 + 100.0 * i, -10);
        b->option = options[i];
    }
    // The four link icons of the strip at the bottom left: store, social, portal, composer.
    const std::string* urls[] = {&rt.urls.store, &rt.urls.social, &rt.urls.portal, &rt.urls.composer};
    const char* kLinkNames[] = {"store", "social", "portal", "composer"};
    // A link with no address (the default build's) would do nothing: it is not there.
    for (int i = 0; i < 4; ++i) {
        if (urls[i]->empty()) continue;
        auto* l = w.Create<oLink>(37 + 75.0 * i, 728, -20);
        l->link = *urls[i];
        l->focusId = kLinkNames[i];
    }
    PlaceSettingsCog(rt);
    PlaceRecordsButton(rt);
    // Last, so that the menu's own order (PLAY first) is kept for the keys.
    w.Create<oMenuButton>(kOnlineX, kOnlineY, -10)->option = kPlayOnline;
}
