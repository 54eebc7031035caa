#pragma once
#include "core/object.h"

struct Runtime;

// The title screen.
struct oIntro : Object {
    static constexpr Cls kClass = Cls::oIntro;
    double timer = 0;
    void Create() override;
    void Update() override;
    void Draw() override {}
    void DrawGui() override;
};

void BuildTitle(Runtime& rt);
