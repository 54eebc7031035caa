#pragma once
#include <string>

#include "core/object.h"
#include "match/menu_focus.h"
#include "match/screens/records_screen.h"
#include "match/screens/settings_screen.h"
#include "ui/online_menu.h"

struct Runtime;

// The title sequence: the maker's logo, the title art sliding in, then the
// menu over a layered picture that sways and follows the pointer.
struct oIntro : Object {
    static constexpr Cls kClass = Cls::oIntro;
    int state = 0;
    double opacity = 0;
    double timerpig = 120;
    bool pigsound = false;
    double lerptarg = 0;
    bool movestop = false;
    bool animdone = false;
    double xx = 0, yy = 0, xxx = 0, yyy = 0;
    double spin = 0;
    double rumble = 0, rumblevalue = 0;
    SettingsScreen settings;  // opened by the cog over the menu
    RecordsScreen records;    // opened by the trophy beside it
    OnlineMenu online;        // opened by PLAY ONLINE
    // The menu's keyboard and pad focus: the three entries, then the links.
    MenuFocus focus;
    void Create() override;
    void Update() override;
    void PausedUpdate() override { Update(); }  // the title room knows no pause
    void Draw() override;
    void DrawGui() override;
    // Where a layer of the swaying picture stands: it follows the pointer by
    // `follow` of its distance from the picture's place and circles `radius` px.
    Point Layer(double follow, double radius) const;
};

// A menu entry: PLAY, MUSIC or QUIT (and SETTINGS, the cog of ui/title_settings.h,
// and PLAY ONLINE, which stands apart from the menu's panel).
constexpr const char* kPlayOnline = "PLAY ONLINE";
struct oMenuButton : Object {
    static constexpr Cls kClass = Cls::oMenuButton;
    std::string option = "PLAY";
    void Create() override;
    void Update() override;
    void PausedUpdate() override { Update(); }  // the title room knows no pause
    void Draw() override;
    bool WantsPointer() const override { return true; }
    void PointerEnter() override;
    void PointerLeave() override;
    void PointerPress() override;
    virtual void Use();  // what a click or the focus's activation does
};

// A link button: a highlight over one of the link icons that opens a web page.
struct oLink : Object {
    static constexpr Cls kClass = Cls::oLink;
    std::string link;
    std::string focusId;  // its name for the keyboard and pad focus
    void Create() override;
    void Update() override;
    void PausedUpdate() override { Update(); }  // the title room knows no pause
    bool WantsPointer() const override { return true; }
    void PointerEnter() override;
    void PointerLeave() override;
    void PointerPress() override;
    void Use();
};

// The settings, the records or the online menu is open over the menu: the menu's entries and links wait.
bool TitleSettingsOpen(Runtime& rt);

void BuildTitle(Runtime& rt);
// The dark bars where the title's picture (the design's size) ends in a screen of another shape.
void DrawBeyondTheRoom(Runtime& rt);
