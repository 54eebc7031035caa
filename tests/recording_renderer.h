#pragma once
// A renderer for tests that draws nothing but remembers every image drawn.
#include <vector>

#include "core/gfx.h"

struct RecordingRenderer final : Renderer {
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
    void EndFrame() override {}
    int OutputWidth() const override { return 1366; }
    int OutputHeight() const override { return 768; }
    void Clear(Color) override {}
    void SetBlend(Blend b) override { blend = b; }
    void Sprite(int s, int f, double x, double y, const DrawParams& p) override {
        calls.push_back({s, f, x, y, p, blend});
    }
    void SpriteStretched(int s, int f, double x, double y, double, double, const DrawParams& p) override {
        calls.push_back({s, f, x, y, p, blend});
    }
    void Rect(double, double, double, double, Color, double) override {}
    void Circle(double, double, double, Color, double) override {}
    void Fan(const std::vector<Point>&, Color, double) override {}
    void Ring(double, double, double, double, double, double, Color, double) override {}
    void Text(double, double, const std::string&, const TextParams&) override {}
    void MultiplyInverse(int, int, double, double, double, double, double) override {}
    int CanvasCreate(int, int) override { return 1; }
    void CanvasTarget(int) override {}
    void CanvasDraw(int, double, double, double) override {}
    void CanvasFree(int) override {}
    bool SavePng(const std::string&) override { return false; }

    int Count(int sprite) const {
        int n = 0;
        for (auto& c : calls) n += c.sprite == sprite;
        return n;
    }
    const Call* Find(int sprite) const {
        for (auto& c : calls)
            if (c.sprite == sprite) return &c;
        return nullptr;
    }
};
