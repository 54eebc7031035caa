#pragma once
#include "ui/title_settings.h"

// The trophy beside the settings cog: the same small shield, a menu entry
// ("RECORDS") that opens the records screen over the menu.
struct oRecordsButton : oSettingsCog {
    void Create() override;
    void Draw() override;
    void Use() override;
};

void OpenTitleRecords(Runtime& rt);
// The trophy in its place, left of the cog.
void PlaceRecordsButton(Runtime& rt);
