#pragma once
#include "ui/title.h"

// The cog at the title's top right: a small shield like the pause buttons
// that opens the settings screen over the menu. It is a menu entry
// ("SETTINGS"), shown with the others once the title has landed.
struct oSettingsCog : oMenuButton {
    static constexpr double kScale = 0.45;  // of the pause buttons' shield
    void Create() override;
    void Update() override;
    void Draw() override;
    void PointerEnter() override;
    void PointerLeave() override;
    void PointerPress() override;
    void Use() override;
};

// Opens the settings screen over the title.
void OpenTitleSettings(Runtime& rt);
// The cog in its place, above the menu's panel.
void PlaceSettingsCog(Runtime& rt);
