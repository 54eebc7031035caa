#include "core/frame.h"

#include <utility>

#include "core/runtime.h"

FrameReport RunFrame(Runtime& rt) {
    // The settings as they stand reach the devices before anything plays or is shown.
    rt.audio->SetVolumes(rt.settings.volume);
    rt.window->SetVsync(rt.settings.vsync);
    rt.input.SetVirtualKeysLive(TouchKeysShown(rt.settings, rt.input.TouchSeen()));
    rt.input.BeginFrame(rt.world.screenW, rt.world.screenH);
    rt.menuFocus = {};
    rt.gfx->BeginFrame();
    // The picture takes the screen's shape in the output as it is cleared.
    rt.gfx->SetScreenSize(rt.world.screenW, rt.world.screenH);
    rt.gfx->Clear(kBackdrop);
    rt.world.Step();
    rt.gfx->EndFrame();
    rt.audio->Tick();
    FrameReport report{rt.audio->TakeStarted(), std::move(rt.log)};
    rt.log.clear();
    return report;
}
