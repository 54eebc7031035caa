#pragma once
#include <string>

#include "core/design_size.h"
#include "core/platform_if.h"

// The window of a run without a display (the headless harness and the
// tests): a display of a given size, a focus the harness script moves, and
// the last web page asked for instead of a browser.
class HeadlessWindow final : public Window {
public:
    bool Fullscreen() const override { return fullscreen_; }
    void SetFullscreen(bool on) override { fullscreen_ = on; }
    void DisplaySize(int& w, int& h) const override { w = displayW; h = displayH; }
    void SetSize(int w, int h) override { w_ = w; h_ = h; }
    void Size(int& w, int& h) const override { w = w_; h = h_; }
    void Center() override {}
    bool HasFocus() const override { return focus; }
    void OpenUrl(const std::string& url) override { lastUrl = url; }
    void SetVsync(bool on) override { vsync = on; }  // nothing is presented
    // The names a US layout gives the keys, as SDL writes them.
    std::string KeyLabel(int virtualKey) const override;

    int displayW = kDesignWidth, displayH = kDesignHeight;
    bool focus = true;
    std::string lastUrl;
    bool vsync = false;

private:
    bool fullscreen_ = false;
    int w_ = kDesignWidth, h_ = kDesignHeight;
};
