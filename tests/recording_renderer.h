#pragma once
// A renderer for tests that draws nothing but remembers every image and text drawn.
#include <string>
#include <utility>
#include <vector>

#include "core/gfx.h"
#include "core/object.h"
#include "core/sprites.h"

struct RecordingRenderer final : NullRenderer {
    struct Call {
        int sprite, frame;
        double x, y;
        DrawParams p;
        Blend blend;
        Space space = Space::World;
        int order = 0;  // place among all calls of the frame, sprites and texts alike
    };
    struct TextCall {
        double x, y;
        std::string text;
        TextParams p;
        Space space;
        int order;
    };
    std::vector<Call> calls;
    std::vector<TextCall> texts;
    Blend blend = Blend::Normal;
    int next = 0;

    bool Active() const override { return true; }
    void BeginFrame() override {
        calls.clear();
        texts.clear();
        next = 0;
    }
    void SetBlend(Blend b) override { blend = b; }
    void Sprite(int s, int f, double x, double y, const DrawParams& p) override {
        calls.push_back({s, f, x, y, p, blend, CurrentSpace(), next++});
    }
    void SpriteStretched(int s, int f, double x, double y, double, double, const DrawParams& p) override {
        calls.push_back({s, f, x, y, p, blend, CurrentSpace(), next++});
    }
    void Text(double x, double y, const std::string& text, const TextParams& p) override {
        texts.push_back({x, y, text, p, CurrentSpace(), next++});
    }

    const Call* Find(int sprite) const {
        for (auto& c : calls)
            if (c.sprite == sprite) return &c;
        return nullptr;
    }
    const TextCall* FindText(const std::string& text) const {
        for (auto& t : texts)
            if (t.text == text) return &t;
        return nullptr;
    }
    // The box an image covers (its frame at its scale about its origin; turns aside).
    static Box BoxOf(const Call& c) {
        const SpriteInfo& s = Sprites().Get(c.sprite);
        double l = c.x - s.xorig * c.p.xscale, r = l + s.w * c.p.xscale;
        double t = c.y - s.yorig * c.p.yscale, b = t + s.h * c.p.yscale;
        if (l > r) std::swap(l, r);
        if (t > b) std::swap(t, b);
        return {l, t, r, b};
    }
    // The box a line of text covers, by the width estimate and the font's size.
    Box BoxOf(const TextCall& c) {
        const double w = TextWidth(c.text, c.p), h = FontSize(c.p.font) * c.p.scale * 1.2;
        double l = c.x;
        if (c.p.halign == HAlign::Center) l -= w / 2;
        if (c.p.halign == HAlign::Right) l -= w;
        double t = c.y;
        if (c.p.valign == VAlign::Middle) t -= h / 2;
        if (c.p.valign == VAlign::Bottom) t -= h;
        return {l, t, l + w, t + h};
    }
};
