#include "core/frame.h"

#include <utility>

#include "core/runtime.h"

FrameReport RunFrame(Runtime& rt) {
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
