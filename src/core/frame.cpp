#include "core/frame.h"

#include "core/runtime.h"

void RunFrame(Runtime& rt, FrameReport& report) {
    // Writes carried out since the last frame: failures are said and kept in mind.
    TakeWriteOutcomes(rt);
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
    // The frame's saves leave it as one write of each file's last content.
    if (rt.files) rt.files->EndFrame();
    rt.audio->Tick();
    rt.audio->TakeStarted(report.sounds);
    report.log.clear();
    report.log.swap(rt.log);
}

FrameReport RunFrame(Runtime& rt) {
    FrameReport report;
    RunFrame(rt, report);
    return report;
}
