#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/options.h"

class Renderer;

// The pictures of a headless run: a software renderer drawing off screen
// at the display's size, its screenshots written on a thread of their own.
class ShotRenderer {
public:
    virtual ~ShotRenderer() = default;
    virtual Renderer& Gfx() = 0;
    // The fatal error met while loading an image on first use, if any.
    virtual const std::string& LoadError() const = 0;
    // Waits for every screenshot; the paths of those that could not be written.
    virtual std::vector<std::string> Finish() = 0;
};

// Everything the game does through SDL2 and OpenAL Soft: the window, and
// the pictures of a headless run. These libraries (and the seventy they
// bring) are loaded only when a run needs them: a headless run without
// screenshots never does, and starts without linking any of them.
struct SdlModule {
    int (*runWindowed)(const Options& o);
    std::unique_ptr<ShotRenderer> (*openShots)(int w, int h, std::string& error);
};

// The module, loaded on the first call; null with a one-line message when
// it cannot be loaded.
const SdlModule* LoadSdlModule(std::string& error);
