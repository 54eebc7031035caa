#pragma once
// A renderer for tests that draws nothing but remembers every image drawn.
#include <vector>

#include "core/gfx.h"

struct RecordingRenderer final : NullRenderer {
    struct Call {
        int sprite, frame;
        double x, y;
        DrawParams p;
        Blend blend;
    };
    std::vector<Call> calls;
    Blend blend = Blend::Normal;

    bool Active() const override { return true; }
    void BeginFrame() override { calls.clear(); }
    void SetBlend(Blend b) override { blend = b; }
    void Sprite(int s, int f, double x, double y, const DrawParams& p) override {
        calls.push_back({s, f, x, y, p, blend});
    }
    void SpriteStretched(int s, int f, double x, double y, double, double, const DrawParams& p) override {
        calls.push_back({s, f, x, y, p, blend});
    }

    const Call* Find(int sprite) const {
        for (auto& c : calls)
            if (c.sprite == sprite) return &c;
        return nullptr;
    }
};
