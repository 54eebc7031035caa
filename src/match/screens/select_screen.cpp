#include "match/screens/select_screen.h"

#include <algorithm>

#include "core/runtime.h"
#include "core/settings_store.h"
#include "core/sprites.h"
#include "core/vk.h"
#include "match/game.h"
#include "match/menu_focus.h"
#include "match/screens/select_join.h"
#include "match/screens/select_partners.h"
#include "match/screens/how_to_joust.h"
#include "match/screens/select_portrait.h"
#include "match/screens/settings_rows.h"
#include "match/ways_out.h"
#include "player/knights.h"
#include "player/player.h"
#include "roster/ability_texts.h"
#include "roster/unlock_texts.h"

namespace {
bool In(double mx, double my, double x1, double x2, double y1, double y2) {
    return mx > x1 && mx < x2 && my > y1 && my < y2;
}
// Sets a control's pointer-over state, with the hover sound on entering.
void Hover(oGame& g, int& state, bool over) {
    if (over && state != 1) g.rt->audio->Play("snMenuClick", 10, false, 0.4);
    state = over ? 1 : 0;
}
// The panel's quieter lines (the question, the hint, a locked character's
// texts): a soft rose-white rather than a see-through white, which would
// take on the crimson and dark cloth behind it and no longer read.
constexpr Color kQuietText{255, 226, 236};
// The joust button's shade while the character shown is locked.
constexpr Color kLockedButton{110, 96, 112};
void QuietText(TextParams& t, double panelAlpha) {
    t.alpha = panelAlpha;
    t.color = kQuietText;
    t.outline = 1.5;
    t.outlineAlpha = panelAlpha;
}
// How the abilities are shown, in the words of what the player uses now:
// the knight's own down key held, the pad's X held, the pointer over the
// icons or a touch on them.
std::string InfoHint(const Runtime& r, const oPlayer& p) {
    switch (r.inputInUse) {
        case InputInUse::Pad: return "HOLD X FOR INFO";
        case InputInUse::Mouse: return "POINT HERE FOR INFO";
        case InputInUse::Touch: return "TAP FOR INFO";
        default: return "HOLD " + KeyShown(r, p.down) + " FOR INFO";
    }
}
}  // namespace

namespace {
// The instructions' panel opens right of the options' column (its buttons,
// their labels and focus frames end at kOptionsRight), in the middle when
// the screen is wide enough.
constexpr double kOptionsRight = 335;
constexpr double kInstructionsHalfW = 450, kInstructionsHalfH = 280, kInstructionsGap = 5;

// A toggle's tick box and label band, the lower part of its image (the
// images stand closer than they are tall).
FocusRect ToggleLook(double y) {
    // The image is drawn 35 above the top of its hit band: the first at Hs / 2 - 45, its band from
    // Hs / 2 - 10.
    FocusRect img = SpriteLook(SPR(sGUIDiffOptions), 200, y);
    return {img.x + 4, img.y + 20, img.w - 4, 36};
}

// The select screen's focus: a column in list order (Up / Down, Tab), since
// Left and Right step through the characters and Enter always starts the
// joust. The joust button is the default, so Enter or the pad's A goes on.
MenuEvent SelectFocus(oGame& g, MenuKeys keys) {
    Runtime& r = *g.rt;
    World& w = r.world;
    const double Ws = w.screenW, Hs = w.screenH;
    std::vector<FocusControl> c = {
        {"back", {30, 20, 170, 120}, true, SpriteLook(SPR(sGUIBack), 42, 55)},
        {"instructions", {125, Hs / 2 - 140, 150, 80}, true, SpriteLook(SPR(sGUIInstructions), 200, Hs / 2 - 100)},
        {"handicap", {80, Hs / 2 - 10, 240, 30}, true, ToggleLook(Hs / 2 - 45)},
        {"heal_every_wave", {80, Hs / 2 + 35, 240, 30}, true, ToggleLook(Hs / 2)},
        {"drop_heal_eggs", {80, Hs / 2 + 80, 240, 30}, true, ToggleLook(Hs / 2 + 45)},
        {"joust", {Ws - 300, Hs / 2 - 100, 200, 200}, g.checkplayerunlocks,
         SpriteLook(SPR(sGUIStartJoust2), Ws - 200, Hs / 2)},
        {"bot_partners", BotPartnersBox(Ws, Hs)},
    };
    if (r.players.count > 1) c.push_back({"joust_each_other", JoustEachOtherBox(Ws, Hs)});
    g.focus.SetControls(std::move(c));
    // Opening shows the default's highlight at once, without the hover sound.
    if (g.focus.Open("select", "joust", w.FrameNumber()) && g.checkplayerunlocks) g.startjoustimg = 1;
    keys.leftRight = false;
    keys.upDownInOrder = true;
    keys.enterActivates = false;
    return g.focus.Update(r, "select", w.MouseGuiX(), w.MouseGuiY(), keys);
}
}  // namespace

void SelectScreenControls(oGame& g) {
    Runtime& r = *g.rt;
    World& w = r.world;
    const double Ws = w.screenW, Hs = w.screenH;
    const double mx = w.MouseGuiX(), my = w.MouseGuiY();
    const bool click = r.input.MousePressed(0);
    oPlayer* p = PlayerKnight(w, 1);

    // Player 1's keys and pads move the focus, as they are before and after
    // this frame's joins: a join or leave press moves nothing.
    MenuKeys keys, after;
    FirstPlayersMenuKeys(g, keys);
    SelectJoins(g);
    FirstPlayersMenuKeys(g, after);
    keys.pads &= after.pads;
    keys.downKeys = after.downKeys;

    g.checkplayerunlocks = true;
    if (p && p->skin >= 0 && p->skin < Globals::kRosterSize && !Globals::Set(r.g.skinunlocked[size_t(p->skin)]))
        g.checkplayerunlocks = false;
    if (!p) g.checkplayerunlocks = false;
    if (r.players.count > 1 && !EveryCharacterFree(g)) g.checkplayerunlocks = false;

    const MenuEvent ev = SelectFocus(g, keys);
    auto lit = [&](const char* id) { return g.focus.Shows(id); };
    auto used = [&](const char* id) { return ev.activated == id; };
    bool overStart = In(mx, my, Ws - 300, Ws - 100, Hs / 2 - 100, Hs / 2 + 100);
    bool enter = r.input.Pressed(vk::Enter);
    if ((overStart || enter || lit("joust")) && g.checkplayerunlocks) {
        Hover(g, g.startjoustimg, true);
        if ((click && overStart) || enter || used("joust")) {
            RememberPartnerCharacters(g);
            StartJoust(g);
            return;
        }
    } else {
        g.startjoustimg = 0;
    }
    Hover(g, g.instructionsimg, In(mx, my, 125, 275, Hs / 2 - 140, Hs / 2 - 60) || lit("instructions"));
    struct Toggle { double y1, y2; int* img; double* option; const char* id; };
    Toggle toggles[] = {
        {Hs / 2 - 10, Hs / 2 + 20, &g.diff1img, &r.g.handicap, "handicap"},
        {Hs / 2 + 35, Hs / 2 + 65, &g.diff2img, &r.g.easymode, "heal_every_wave"},
        {Hs / 2 + 80, Hs / 2 + 110, &g.diff3img, &r.g.singleplayerheal, "drop_heal_eggs"},
    };
    for (auto& t : toggles) {
        bool over = In(mx, my, 80, 320, t.y1, t.y2);
        Hover(g, *t.img, over || lit(t.id));
        if ((over && click) || used(t.id)) {
            r.audio->Play("snMenuClick", 10, false, 0.4);
            *t.option = Globals::Set(*t.option) ? 0 : 1;
        }
    }
    const FocusRect bots = BotPartnersBox(Ws, Hs);
    const bool overBots = In(mx, my, bots.x, bots.x + bots.w, bots.y, bots.y + bots.h);
    if (overBots && !g.botpartnersimg) r.audio->Play("snMenuClick", 10, false, 0.4);
    g.botpartnersimg = overBots || lit("bot_partners");
    if ((overBots && click) || used("bot_partners")) {
        r.audio->Play("snMenuClick", 10, false, 0.4);
        NextBotPartners(g);
    }
    const FocusRect other = JoustEachOtherBox(Ws, Hs);
    const bool overOther = r.players.count > 1 && In(mx, my, other.x, other.x + other.w, other.y, other.y + other.h);
    if (overOther && !g.joustotherimg) r.audio->Play("snMenuClick", 10, false, 0.4);
    g.joustotherimg = overOther || lit("joust_each_other");
    if ((overOther && click) || used("joust_each_other")) {
        r.audio->Play("snMenuClick", 10, false, 0.4);
        r.settings.joustEachOther = !r.settings.joustEachOther;
        SaveSettings(r);
    }
    bool overBack = In(mx, my, 30, 200, 20, 140);
    Hover(g, g.backimg, overBack || lit("back"));
    // Escape, Backspace and the pad's B go back as well (before the joust they pause nothing).
    const bool backKey = r.input.Pressed(vk::Escape) || r.input.Pressed(vk::Backspace);
    if ((overBack && click) || used("back") || ev.back || backKey) BackToTitle(g);
}

// The focus record is shared between menus, so its screen name is checked first: a focus left by
// another menu is not drawn here.
void DrawSelectFocus(oGame& g) {
    Runtime& r = *g.rt;
    if (r.menuFocus.screen == "select")
        g.focus.Draw(*r.gfx, double(r.world.FrameNumber()), g.drawguialpha2, PennantSide::Left);
}

void DrawSelectScreen(oGame& g) {
    Runtime& r = *g.rt;
    Renderer& gfx = *r.gfx;
    if (!gfx.Active()) return;
    const double Ws = r.world.screenW, Hs = r.world.screenH;
    const double a = g.drawguialpha2;
    oPlayer* p = PlayerKnight(r.world, 1);
    DrawParams d;
    d.alpha = a;
    gfx.Sprite(SPR(sGUIBack), g.backimg, 42, 55, d);
    DrawParams st = d;
    // Locked, the button is dimmed but solid: nothing behind it shows through.
    if (!g.checkplayerunlocks) st.tint = kLockedButton;
    gfx.Sprite(SPR(sGUIStartJoust2), g.startjoustimg, Ws - 200, Hs / 2, st);
    gfx.Sprite(SPR(sGUIInstructions), g.instructionsimg, 200, Hs / 2 - 100, d);
    TextParams label;
    label.font = Font::Normal;
    label.alpha = a;
    const char* names[] = {"Handicap", "Heal Every Wave", "Drop Heal Eggs"};
    int imgs[] = {g.diff1img, g.diff2img, g.diff3img};
    double opts[] = {r.g.handicap, r.g.easymode, r.g.singleplayerheal};
    for (int i = 0; i < 3; ++i) {
        double ty = Hs / 2 - 45 + 45.0 * i;
        gfx.Sprite(SPR(sGUIDiffOptions), imgs[i], 200, ty, d);
        if (Globals::Set(opts[i])) gfx.Sprite(SPR(sGUIDiffOptions), 2, 200, ty, d);
        gfx.Text(105, ty + 40 - 12, names[i], label);
    }
    const char* help[] = {
        "Start the game with less max lives! For the true Jousters!",
        "Have a small extra heal in between waves! Use this if the game's a bit hard!",
        "When defeated, makes you drop an egg that heals the life you lost! Makes the game easier!",
    };
    for (int i = 0; i < 3; ++i) {
        if (!imgs[i]) continue;
        gfx.Sprite(SPR(sGUIDiffBG), i == 2 ? 1 : 0, 200, Hs / 2 + 130, d);
        TextParams h = label;
        h.halign = HAlign::Center;
        h.wrap = 175;
        h.linesep = 25;
        gfx.Text(200, Hs / 2 + 212, help[i], h);
    }
    gfx.Sprite(SPR(sGUIChooseCharBG), 0, Ws / 2 - 20, 555, d);
    DrawParams mir = d;
    mir.xscale = -1;
    gfx.Sprite(SPR(sGUIChooseCharBG), 0, Ws / 2 + 20, 555, mir);
    gfx.Sprite(SPR(sGUICharLine), 0, Ws / 2 - 20, 158, d);
    gfx.Sprite(SPR(sGUIChooseChar), 0, Ws / 2, 80, d);
    TextParams c;
    c.halign = HAlign::Center;
    c.valign = VAlign::Middle;
    c.alpha = a;
    c.font = Font::Big;
    gfx.Text(Ws / 2, 70, "CHOOSE CHARACTER", c);
    c.font = Font::Normal;
    QuietText(c, a);
    gfx.Text(Ws / 2, 96, "Who is up to the challenge?", c);
    if (p) {
        const double xp = Ws / 2 - 155;
        size_t s = size_t(std::max(0, std::min(p->skin, Globals::kRosterSize - 1)));
        if (Globals::Set(r.g.charbeat[s])) gfx.Sprite(SPR(sGUIChooseCharBG), 1, Ws / 2 - 20, 555, d);
        DrawSelectPortrait(gfx, p->parts, Globals::Set(r.g.skinunlocked[s]), a, Ws / 2);
        TextParams t;
        t.halign = HAlign::Center;
        t.wrap = 250;
        t.alpha = a;
        if (Globals::Set(r.g.skinunlocked[s])) {
            t.font = Font::Normal;
            t.linesep = 25;
            gfx.Text(xp, 190, p->playername, t);
            t.linesep = 20;
            t.font = Font::Small;
            t.color = Color{170, 36, 89};
            DrawBiographyCard(gfx, xp, 245, a);
            gfx.Text(xp, 245, p->description, t);
            gfx.Sprite(SPR(sGuiIcon), GetIcon(p->passive), xp - 40, 430, d);
            gfx.Sprite(SPR(sGuiIcon), GetIcon(p->active), xp + 40, 430, d);
            gfx.Sprite(SPR(sGUIAbilitiesBorders), 0, xp, 430, d);
            double mx = r.world.MouseGuiX(), my = r.world.MouseGuiY();
            bool info = InfoHeld(*p) || (mx > xp - 150 && mx < xp + 150 && my > 370 && my < 490);
            TextParams w;
            w.font = Font::Small;
            w.halign = HAlign::Center;
            w.alpha = a;
            if (info) {
                gfx.Sprite(SPR(sGUIAbilitiesBG), 0, xp, 280, d);
                w.wrap = 220;
                w.linesep = 20;
                gfx.Text(xp, 203, GetPassiveDescription(p->passive), w);
                gfx.Text(xp, 303, GetActiveDescription(p->active), w);
            } else {
                QuietText(w, a);
                gfx.Text(xp, 380, InfoHint(r, *p), w);
            }
        } else {
            t.font = Font::Normal;
            t.linesep = 25;
            QuietText(t, a);
            gfx.Text(xp, 190, "Locked!", t);
            gfx.Text(xp, 290, GetUnlockInstructions(p->skin), t);
        }
    }
    DrawSelectPartners(g);
    if (g.instructionsimg) {
        const double x = std::max(Ws / 2, kOptionsRight + kInstructionsGap + kInstructionsHalfW);
        gfx.Sprite(SPR(sGUIInstructionsBG), 1, x, Hs / 2 - 20, d);
        DrawHowToJoustKeys(gfx, r, 1, x - kInstructionsHalfW, Hs / 2 - 20 - kInstructionsHalfH, d.alpha);
    }
}

namespace {
class Screen final : public MatchScreen {
public:
    void Controls(oGame& g) override { SelectScreenControls(g); }
    void Draw(oGame& g) override {
        // The focus goes on top of the finished screen.
        DrawSelectScreen(g);
        DrawSelectFocus(g);
    }
};
}  // namespace

MatchScreen& SelectScreen() {
    // Built on the first call and shared by later ones; callers get a reference and must not
    // delete it.
    static Screen screen;
    return screen;
}
