#include "core/frame.h"

#include "core/picture_fit.h"
#include "core/runtime.h"

void RunFrame(Runtime& rt, FrameReport& report) {
    // Writes carried out since the last frame: failures are said and kept in mind.
    TakeWriteOutcomes(rt);
    // The settings as they stand reach the devices before anything plays or is shown.
    rt.audio->SetVolumes(rt.settings.volume);
    rt.audio->SetStereo(rt.settings.stereo);
    rt.window->SetVsync(rt.settings.vsync);
    rt.input.SetVirtualKeysLive(TouchKeysShown(rt.settings, rt.input.TouchSeen()));
    // The screen space follows the picture's shape (a resized window, a switch to full screen).
    FitScreenToPicture(rt);
    // A frame played again after a rollback is neither shown nor heard anew.
    rt.audio->SetResimulating(rt.resimulating);
    Renderer* shown = rt.gfx;
    if (rt.resimulating) {
        rt.unseen.Over(shown);
        rt.gfx = &rt.unseen;
    }
    rt.input.BeginFrame(rt.world.screenW, rt.world.screenH);
    rt.menuFocus = {};
    rt.menuRepeat.Update(rt.input);
    rt.inputInUse = NextInputInUse(rt.inputInUse, rt.input);
    // Out of the arena's room every pad that presses anything is player 1's.
    if (!rt.match)
        for (int id = 1; id <= Input::kPads; ++id)
            if (PadPressedAnything(rt.input.Pad(id))) rt.menuPads |= 1u << (id - 1);
    rt.gfx->BeginFrame();
    // The picture takes the screen's shape in the output as it is cleared.
    rt.gfx->SetScreenSize(rt.world.screenW, rt.world.screenH);
    rt.gfx->Clear(kBackdrop);
    rt.world.Step();
    rt.gfx->EndFrame();
    // The frame's saves leave it as one write of each file's last content.
    if (rt.files) rt.files->EndFrame();
    rt.gfx = shown;
    rt.audio->Tick();
    rt.audio->TakeStarted(report.sounds, report.plays);
    report.log.clear();
    report.log.swap(rt.log);
}

FrameReport RunFrame(Runtime& rt) {
    FrameReport report;
    RunFrame(rt, report);
    return report;
}
