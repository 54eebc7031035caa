#pragma once
#include "core/gfx.h"

// The renderer of a frame played again after a rollback: it draws nothing
// (the frame's first run showed it), but answers what the game measures as
// the real one does, so that the frame plays exactly as it did.
class UnseenRenderer final : public NullRenderer {
public:
    void Over(Renderer* real) { real_ = real; }
    int OutputWidth() const override { return real_ ? real_->OutputWidth() : NullRenderer::OutputWidth(); }
    int OutputHeight() const override { return real_ ? real_->OutputHeight() : NullRenderer::OutputHeight(); }
    double TextWidth(const std::string& text, const TextParams& p) override {
        return real_ ? real_->TextWidth(text, p) : NullRenderer::TextWidth(text, p);
    }

private:
    Renderer* real_ = nullptr;
};
