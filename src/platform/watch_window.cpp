/*
 * Plays a recorded match back in the game's own window. WatchInWindow parses the replay, sets the
 * live sound aside and builds a second Runtime that shares the live renderer and sound but has its
 * own file store and window wrapper. Its loop turns events into WatchKeys, waits for the next
 * sixtieth of a second, feeds the recorded input and runs one or more frames, drawing only the
 * last. A pause shows a Still of the last picture. Once the sound has been set aside, each way out
 * goes through giveBack, which restores sound, title and full screen.
 */
#include "platform/watch_window.h"

#include <memory>
#include <vector>

#include "audio/null_audio.h"
#include "core/frame.h"
#include "core/gfx.h"
#include "core/runtime.h"
#include "debug/replay_file.h"
#include "debug/replayer.h"
#include "match/screens/watch_speed.h"
#include "platform/keys.h"
#include "platform/letterbox.h"
#include "platform/replay_run.h"
#include "platform/sdl_renderer.h"
#include "platform/sdl_window.h"
#include "platform/startup.h"

namespace {
constexpr int kUpdatesPerSecond = 60;
// In rising order, as NextWatchSpeed steps through them by index; the first is also its fallback.
constexpr int kSpeeds[] = {1, 4, 8};
constexpr const char* kTitle = "Tiltfeather";

// The picture of the frame the watch paused on, shown again (with the
// speed over it) while it stays paused: what was presented is not kept.
class Still {
public:
    ~Still() { Drop(); }
    // The picture as the last frame left it in the renderer, before it is presented.
    void Take(SDL_Renderer* sdl) {
        Drop();
        SDL_Rect vp;
        SDL_RenderGetViewport(sdl, &vp);
        if (vp.w <= 0 || vp.h <= 0) return;
        std::vector<uint32_t> px(size_t(vp.w) * size_t(vp.h));
        // The rows are packed, 4 bytes a pixel; on a failure here tex_ stays null and Show draws
        // nothing.
        if (SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), vp.w * 4) != 0) return;
        tex_ = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, vp.w, vp.h);
        if (tex_ && SDL_UpdateTexture(tex_, nullptr, px.data(), vp.w * 4) != 0) Drop();
    }
    // Draws it into the picture's place in the output as it is now.
    bool Show(SDL_Renderer* sdl, double screenW, double screenH) const {
        if (!tex_) return false;
        SDL_RenderSetViewport(sdl, nullptr);
        SDL_SetRenderDrawColor(sdl, SdlRenderer::kBars.r, SdlRenderer::kBars.g, SdlRenderer::kBars.b, 255);
        SDL_RenderClear(sdl);
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(sdl, &ow, &oh);
        // Worked out anew at each call, as the output may have changed size since Take; the copy
        // then stretches the texture to fill this rectangle.
        const PictureRect p = Letterbox(ow, oh, screenW, screenH);
        const SDL_Rect vp{p.x, p.y, p.w, p.h};
        SDL_RenderSetViewport(sdl, &vp);
        SDL_RenderCopy(sdl, tex_, nullptr, nullptr);
        return true;
    }
    void Drop() {
        if (tex_) SDL_DestroyTexture(tex_);
        // Null again, so that a later Drop, from Take or the destructor, does not destroy it
        // twice.
        tex_ = nullptr;
    }

private:
    SDL_Texture* tex_ = nullptr;
};

void ShowState(SDL_Window* win, int speed, bool paused) {
    std::string t = std::string(kTitle) + " - watching the match x" + std::to_string(speed);
    if (paused) t += ", paused";
    t += " (Space: pause, Right: faster, Esc: leave)";
    SDL_SetWindowTitle(win, t.c_str());
}
}  // namespace

WatchKey WatchKeyOf(const SDL_Event& ev) {
    // Repeats are left out, or a held Space would switch the pause on and off. Scancodes name
    // places on the keyboard, so the layout in use makes no difference.
    if (ev.type == SDL_KEYDOWN && !ev.key.repeat) {
        switch (ev.key.keysym.scancode) {
            case SDL_SCANCODE_ESCAPE:
            case SDL_SCANCODE_BACKSPACE: return WatchKey::Leave;
            case SDL_SCANCODE_SPACE:
            case SDL_SCANCODE_P: return WatchKey::Pause;
            case SDL_SCANCODE_RIGHT:
            case SDL_SCANCODE_F: return WatchKey::Faster;
            case SDL_SCANCODE_LEFT: return WatchKey::Slower;
            case SDL_SCANCODE_1: return WatchKey::Normal;
            case SDL_SCANCODE_4: return WatchKey::Four;
            case SDL_SCANCODE_8: return WatchKey::Eight;
            default: return WatchKey::None;
        }
    }
    if (ev.type == SDL_CONTROLLERBUTTONDOWN) {
        switch (ev.cbutton.button) {
            case SDL_CONTROLLER_BUTTON_B: return WatchKey::Leave;
            case SDL_CONTROLLER_BUTTON_A:
            case SDL_CONTROLLER_BUTTON_START: return WatchKey::Pause;
            case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return WatchKey::Faster;
            case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return WatchKey::Slower;
            default: return WatchKey::None;
        }
    }
    if (ev.type == SDL_MOUSEBUTTONDOWN && ev.button.button == SDL_BUTTON_LEFT) return WatchKey::Pause;
    return WatchKey::None;
}

int NextWatchSpeed(int speed, bool faster) {
    constexpr int n = int(std::size(kSpeeds));
    int i = 0;
    while (i < n && kSpeeds[i] != speed) ++i;
    if (i == n) return kSpeeds[0];
    // From 4, faster gives 8 and slower 1; at either end the speed stays, as 8 does when asked for
    // faster.
    return kSpeeds[faster ? std::min(i + 1, n - 1) : std::max(i - 1, 0)];
}

// True only when the player asked to close the window; the match's end, leaving and a failure
// before the loop all give false, so a failure is told by error.
bool WatchInWindow(const std::string& replayText, const Options& live, WatchDevices& d, std::string& error) {
    Options o = live;
    o.replay = "the match just over";
    // The copy of the live options must not record or save pictures of the playback.
    o.record.clear();
    o.screenshots.clear();
    std::string why;
    if (!ParseReplay(replayText, o.replayed, why)) {
        error = "the replay of the match just over cannot be read: " + why;
        return false;
    }
    UseReplayStart(o);
    const bool wasFullscreen = d.window->Fullscreen();
    std::unique_ptr<FileStore> files = ReplayStore(o.replayed);
    ReplayWindow window(*d.window, o.displayW, o.displayH);
    // The match is heard on the game's own sound, the game's own sounds held
    // meanwhile; what the game's rules had of its plays comes back after.
    NullAudio silent;
    Audio& audio = d.audio ? *d.audio : silent;
    std::unique_ptr<AudioState> heard = audio.NewState();
    if (heard) audio.SaveState(*heard);
    audio.HoldVoices();
    audio.StopAll();
    NullRenderer skipped;
    // Made after the store, window and renderers it points to, so it is destroyed before them.
    auto rt = std::make_unique<Runtime>();
    rt->gfx = d.gfx;
    rt->window = &window;
    rt->files = files.get();
    rt->audio = &audio;
    bool paused = false;  // the watch's own pause, its sounds held
    auto giveBack = [&] {
        // A paused watch holds the voices twice, once before the match and once for the pause, so
        // it takes two resumes; the match's sounds are stopped before the last one lets the game's
        // go on.
        if (paused) audio.ResumeVoices();
        audio.StopAll();
        if (heard) audio.RestoreState(*heard);
        audio.ResumeVoices();
        SDL_SetWindowTitle(d.win, kTitle);
        if (d.window->Fullscreen() != wasFullscreen) d.window->SetFullscreen(wasFullscreen);
    };
    if (!PrepareRun(*rt, o, error)) {
        giveBack();
        return false;
    }
    Replayer replayer(o.replayed);
    rt->world.EnterRoom(o.room);

    const double freq = double(SDL_GetPerformanceFrequency()), step = freq / kUpdatesPerSecond;
    double next = double(SDL_GetPerformanceCounter());
    int speed = 1;
    // A pause asked for takes the next frame's picture to stand still on.
    bool pausing = false, quit = false, leave = false, redraw = false;
    Still still;
    long frame = 0;
    FrameReport report;
    ShowState(d.win, speed, paused);
    while (!leave && !quit && frame < replayer.Frames()) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            if (ev.type == SDL_QUIT || (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_CLOSE)) {
                quit = true;
                continue;
            }
            if (ev.type == SDL_WINDOWEVENT) redraw = true;  // shown again, resized: the still is drawn anew
            const WatchKey k = WatchKeyOf(ev);
            if (k == WatchKey::None) continue;
            if (k == WatchKey::Leave) leave = true;
            else if (k == WatchKey::Pause && paused) {
                audio.ResumeVoices();  // the match's sounds go on
                paused = false;
            } else if (k == WatchKey::Pause) pausing = !pausing;
            else if (k == WatchKey::Faster || k == WatchKey::Slower) speed = NextWatchSpeed(speed, k == WatchKey::Faster);
            else speed = k == WatchKey::Normal ? 1 : k == WatchKey::Four ? 4 : 8;
            ShowState(d.win, speed, paused || pausing);
            redraw = true;
        }
        const double now = double(SDL_GetPerformanceCounter());
        if (now < next) {
            const double ms = (next - now) * 1000.0 / freq;
            // Sleeps a little short, 9 ms of 10, because SDL_Delay may overrun; the last 2 ms are
            // spent polling.
            if (ms > 2) SDL_Delay(Uint32(ms - 1));
            continue;
        }
        // After a stall the clock is at most one step behind: half a second lost is not made up
        // with 30 steps in a rush.
        next = std::max(next + step, now - step);
        if (paused) {
            if (redraw && still.Show(d.sdl, rt->world.screenW, rt->world.screenH)) {
                DrawWatchSpeed(*d.gfx, rt->world.screenW, rt->world.screenH, speed, true);
                d.gfx->EndFrame();
                SDL_RenderPresent(d.sdl);
            }
            redraw = false;
            continue;
        }
        // Only the last frame of a fast step is drawn into the window.
        const int run = pausing ? 1 : speed;
        for (int i = 0; i < run && frame < replayer.Frames(); ++i, ++frame) {
            replayer.Feed(frame, rt->input);
            // At x4 with two frames left, the first goes to the null renderer and the second,
            // being the last of the replay, is drawn.
            rt->gfx = i + 1 < run && frame + 1 < replayer.Frames() ? static_cast<Renderer*>(&skipped) : d.gfx;
            RunFrame(*rt, report);
        }
        if (pausing) {
            // Taken before the speed is drawn over the picture, as the paused branch draws the
            // speed afresh on top at each redraw.
            still.Take(d.sdl);
            audio.HoldVoices();  // silent while it stands still
            paused = true;
            pausing = false;
        }
        redraw = false;
        DrawWatchSpeed(*d.gfx, rt->world.screenW, rt->world.screenH, speed, paused);
        d.gfx->EndFrame();
        SDL_RenderPresent(d.sdl);
        if (!d.loader->BetweenFrames(*rt, error)) {
            giveBack();
            return quit;
        }
    }
    giveBack();
    return quit;
}
