#include "platform/windowed.h"

#include <SDL.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <memory>
#include <string>

#include "audio/null_audio.h"
#include "core/design_size.h"
#include "core/frame.h"
#include "core/runtime.h"
#include "core/settings_store.h"
#include "debug/partner_bots.h"
#include "platform/audio_chatter.h"
#include "platform/data_dir.h"
#include "platform/display_chatter.h"
#include "platform/early_assets.h"
#include "platform/gamepads.h"
#include "platform/keys.h"
#include "platform/openal_audio.h"
#include "platform/sound_output.h"
#include "platform/player_log.h"
#include "platform/quit_signals.h"
#include "platform/kept_matches.h"
#include "platform/online_window.h"
#include "platform/replay_run.h"
#include "platform/write_behind.h"
#include "platform/sdl_owners.h"
#include "platform/sdl_renderer.h"
#include "platform/sdl_window.h"
#include "platform/startup.h"
#include "platform/watch_window.h"

namespace {
constexpr double kUpdatesPerSecond = 60;
constexpr int kStallSteps = 10;  // updates behind after which the clock is reset, not raced
constexpr int kOwnMappingBytes = 256 * 1024;  // a block this large or larger is a mapping of its own
// A user's own gamepad mappings (SDL's format), in the data folder beside the save file.
constexpr const char* kGamepadMappings = "gamecontrollerdb.txt";

#ifndef TF_APP_ID
#define TF_APP_ID "tiltfeather"
#endif

// The desktop matches the window to its .desktop file (icon, name in the
// task bar) by this class on X11 and app id on Wayland; the user's own
// setting wins.
void NameTheWindowClass() {
    setenv("SDL_VIDEO_X11_WMCLASS", TF_APP_ID, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", TF_APP_ID, 0);
    SDL_SetHint(SDL_HINT_APP_NAME, "Tiltfeather");
}

int NoDisplay(const std::string& why) {
    TellPlayer("no display could be opened (" + why + ").");
    std::fputs("The game needs a graphical desktop; --headless runs it without one.\n", stderr);
    return 1;
}

// SDL falls back to a driver that shows nothing when no desktop is there;
// unless asked for on purpose, that is no display.
bool InvisibleDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string d = driver ? driver : "";
    return (d == "offscreen" || d == "dummy" || d == "evdev") && !SDL_getenv("SDL_VIDEODRIVER");
}

// The sound mixer, or null (with a message) when there is none.
std::unique_ptr<OpenAlAudio> OpenSoundDevice() {
    auto al = std::make_unique<OpenAlAudio>(true, SoundOutput::kRate);
    if (al->Ok()) return al;
    TellPlayer(al->Error() + "; the game runs silently.");
    return nullptr;
}

// The mixer played through the game's output stage (here, on the thread SDL
// started on), its sounds then rendered on threads of their own while the
// game starts. Without that output, OpenAL's own device, with no ceiling
// over the mix; silence when there is neither.
std::unique_ptr<Audio> StartAudio(std::unique_ptr<OpenAlAudio> al) {
    if (!al) return std::make_unique<NullAudio>();
    std::string error;
    if (!al->StartOutput(error)) {
        al = std::make_unique<OpenAlAudio>();
        if (!al->Ok()) {
            TellPlayer("no sound output (" + error + "); the game runs silently.");
            return std::make_unique<NullAudio>();
        }
    }
    al->StartLoading();
    return al;
}

// A window event. A replay's run takes its input from the replay: of the
// player's own events only closing the window counts.
// The window's place is kept with the settings (written when the game
// ends), so that the next start opens it there.
void RememberPlace(const SdlWindow& window, Runtime& rt) {
    WindowPlace here;
    if (!window.Place(here) || here == rt.settings.window) return;
    rt.settings.window = here;
    rt.settingsFile.unsaved = true;
}

// The player's own events go to `in` (rt.input in a replay's run; otherwise
// the online loop's, which hands them on before the frame).
void HandleEvent(const SDL_Event& ev, SDL_Window* win, const SdlWindow& window, const SdlRenderer& gfx,
                 SDL_Renderer* sdl, Gamepads& pads, Runtime& rt, Input& in, bool replaying) {
    if (ev.type == SDL_QUIT || (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_CLOSE)) {
        rt.quit = true;
        return;
    }
    if (replaying) return;
    if (pads.Handle(ev, in)) return;
    switch (ev.type) {
        case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) in.SetFocus(true);
            else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) in.SetFocus(false);
            else if (ev.window.event == SDL_WINDOWEVENT_MOVED || ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                RememberPlace(window, rt);
            break;
        // By the key's place, not its letter: the bindings stand where WASD is on any layout.
        case SDL_KEYDOWN:
            if (!ev.key.repeat) in.KeyDown(VirtualKeyOfScancode(ev.key.keysym.scancode));
            break;
        case SDL_KEYUP: in.KeyUp(VirtualKeyOfScancode(ev.key.keysym.scancode)); break;
        // What a key types, by the layout: only while a text field wants it
        // (otherwise every key pressed in play would be recorded twice).
        case SDL_TEXTINPUT:
            if (rt.textWanted)
                for (const char* c = ev.text.text; *c; ++c) in.Typed(static_cast<unsigned char>(*c));
            break;
        case SDL_MOUSEMOTION: {
            // Window units to a place in the picture, which may be smaller
            // than the window and drawn at more pixels than it has units.
            int w = 0, h = 0, ow = 0, oh = 0;
            SDL_GetWindowSize(win, &w, &h);
            SDL_GetRendererOutputSize(sdl, &ow, &oh);
            PictureRect pic = gfx.Picture().w > 0 ? gfx.Picture() : PictureRect{0, 0, ow, oh};
            double fx = 0, fy = 0;
            PointerInPicture(ev.motion.x, ev.motion.y, w, h, ow, oh, pic, fx, fy);
            in.MoveTo(fx, fy);
            break;
        }
        // A touch comes as pointer events too (SDL makes them); it only tells
        // the game that there is a touch screen to show the touch keys for.
        case SDL_FINGERDOWN: in.NoteTouch(); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (ev.button.which == SDL_TOUCH_MOUSEID) in.NoteTouch();
            int b = ev.button.button == SDL_BUTTON_LEFT ? 0 : ev.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
            if (ev.type == SDL_MOUSEBUTTONDOWN) in.MouseDown(b);
            else in.MouseUp(b);
            break;
        }
        default: break;
    }
}

// Fixed updates per second, whatever the monitor's refresh rate; measures
// the real and the uncapped frame rate for the debug display.
class FrameClock {
public:
    FrameClock()
        : freq_(double(SDL_GetPerformanceFrequency())), step_(freq_ / kUpdatesPerSecond), next_(Now()),
          secondStart_(next_) {}
    // True when the next update is due; otherwise sleeps a little.
    bool Due() {
        double now = Now();
        if (now < next_) {
            double ms = (next_ - now) * 1000.0 / freq_;
            if (ms > 2) SDL_Delay(Uint32(ms - 1));
            return false;
        }
        next_ += step_;
        if (now - next_ > step_ * kStallSteps) next_ = now + step_;
        return true;
    }
    double Now() const { return double(SDL_GetPerformanceCounter()); }
    void Worked(double t0, Runtime& rt) {
        double t1 = Now();
        workSum_ += (t1 - t0) / freq_;
        ++frames_;
        if (t1 - secondStart_ >= freq_) {
            rt.fpsReal = frames_ * freq_ / (t1 - secondStart_);
            rt.fpsUncapped = workSum_ > 0 ? frames_ / workSum_ : 0;
            frames_ = 0;
            workSum_ = 0;
            secondStart_ = t1;
        }
    }

private:
    double freq_, step_, next_, secondStart_;
    double workSum_ = 0;
    int frames_ = 0;
};
}  // namespace

int RunWindowed(const Options& o) {
    // Image frames come and go in blocks of megabytes (rasterised, made into
    // textures, let go): kept as their own mappings they go back to the
    // system when freed. The C library would otherwise raise that limit to
    // the largest block freed and keep every later one in its heap.
    mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
    CatchQuitSignals();
    StartupMark("main");
    NameTheWindowClass();
    QuietDisplayLibraries();
    std::string error;
    // Everything below is released in the reverse order of these lines.
    SdlLibrary sdlLibrary;
    if (!sdlLibrary.Open(error)) return NoDisplay(error);
    if (InvisibleDriver()) return NoDisplay("no desktop session found");
    StartupMark("SDL video");
    TtfLibrary ttfLibrary;
    if (!ttfLibrary.Open(error)) {
        TellPlayer("cannot start the font renderer: " + error);
        return 1;
    }
    StartupMark("TTF");
    // The images start rasterising before the window opens (which takes a
    // while), at the resolution of the display it opens on.
    if (!AssetsRead(o, error)) {
        TellPlayer(error);
        return 1;
    }
    // The sound device opens on a thread of its own while the window and its
    // renderer open (on some desktops that takes a while); the first frame
    // waits for it. The audio libraries' settings are made here, on this thread.
    QuietAudioLibraries();
    std::future<std::unique_ptr<OpenAlAudio>> deviceOpening = std::async(std::launch::async, OpenSoundDevice);
    StartupMark("image table");
    SDL_DisplayMode mode;
    const int desktopH = SDL_GetDesktopDisplayMode(0, &mode) == 0 ? mode.h : kDesignHeight;
    std::unique_ptr<QueuedArt> art =
        QueueArt(std::max(desktopH / double(kDesignHeight), 1.0), FirstScene(o.room, o.sets));
    StartupMark("queued");
    AskForFlatGlWindow();
    // Hidden until the first room's images have been checked: a broken one
    // stops the game with a message before any window shows (a later room's
    // stops it when met; the arena's are all checked before it starts).
    WindowPtr win(SDL_CreateWindow("Tiltfeather", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kDesignWidth,
                                   kDesignHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN));
    if (!win) {
        TellPlayer(std::string("cannot open a window: ") + SDL_GetError());
        return 1;
    }
    StartupMark("window");
    // The icon is rasterised on a thread of its own while the renderer opens.
    std::string iconError;
    const std::string iconPath = o.assets + "/icon/tiltfeather.svg";
    std::future<SurfacePtr> icon = std::async(std::launch::async, [&iconError, &iconPath] {
        return SurfacePtr(RasteriseIcon(iconPath, iconError));
    });
    RendererPtr sdl(SDL_CreateRenderer(win.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE));
    if (!sdl) sdl.reset(SDL_CreateRenderer(win.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!sdl) {
        TellPlayer(std::string("cannot draw into the window: ") + SDL_GetError());
        return 1;
    }
    StartupMark("renderer");
    SdlWindow sdlWindow(win.get());
    const bool replaying = !o.replay.empty();
    // A replay's run sees the display it was recorded on.
    ReplayWindow replayWindow(sdlWindow, o.displayW, o.displayH);
    Window& window = replaying ? static_cast<Window&>(replayWindow) : sdlWindow;
    sdlWindow.SetRenderer(sdl.get());
    int dw = kDesignWidth, dh = kDesignHeight;
    sdlWindow.DisplaySize(dw, dh);
    // Images are rasterised for the pixels they will cover: the display's
    // size, times the output's pixels per window unit on a HiDPI display.
    int winW = 0, winH = 0, outW = 0, outH = 0;
    SDL_GetWindowSize(win.get(), &winW, &winH);
    SDL_GetRendererOutputSize(sdl.get(), &outW, &outH);
    const double density = winH > 0 && outH > 0 ? double(outH) / winH : 1.0;
    SdlRenderer gfx(sdl.get(), std::max(dh * density / double(kDesignHeight), 1.0));

    const DataFolder data = ChooseDataFolder(o.dataDir, false);
    // A replay reads the save files it recorded, and writes nothing.
    std::unique_ptr<FileStore> files;
    if (replaying) files = ReplayStore(o.replayed);
    else files = OpenDataFolder(data);
    // The pads plugged in now announce themselves as they are opened.
    Gamepads pads;
    pads.Open(data.dir.empty() ? std::string() : (std::filesystem::path(data.dir) / kGamepadMappings).string());
    StartupMark("pads");
    std::unique_ptr<Audio> audio;
    Runtime rt;
    rt.echoLog = o.verbose;
    rt.echoInDebug = true;
    rt.messages = &PlayerLog();
    rt.gfx = &gfx;
    rt.window = &window;
    rt.files = files.get();
    RunTapes tapes;
    if (!PrepareRun(rt, o, error)) {
        TellPlayer(error);
        return 1;
    }
    StartupMark("prepared");
    StartLoader loader(gfx, FirstScene(o.room, o.sets), std::move(art));
    StartupMark("loader");
    audio = StartAudio(deviceOpening.get());
    StartupMark("audio");
    bool fonts = gfx.OpenFonts(error);
    StartupMark("fonts");
    if (!fonts || !loader.FirstRoomReady(error) || !tapes.Start(o, rt, error)) {
        TellPlayer(error);
        return 1;
    }
    rt.audio = audio.get();
    if (SurfacePtr picture = icon.get()) SDL_SetWindowIcon(win.get(), picture.get());
    else TellPlayer(iconError);
    // Where it was last (or fitted to the desktop's free area), and in full
    // screen from the start when that is the player's choice.
    sdlWindow.OpenAt(rt.settings.window);
    if (!rt.keepWindowed && rt.settings.fullscreen) sdlWindow.SetFullscreen(true);
    SDL_ShowWindow(win.get());
    StartupMark("shown");

    KeptMatches kept;
    kept.Start(o, rt, replaying ? std::string() : data.dir);
    rt.world.EnterRoom(o.room);
    // Online play, from the title or the command line (a replay plays offline).
    std::unique_ptr<OnlineWindow> online = replaying ? nullptr : std::make_unique<OnlineWindow>(o, rt);
    if (online) online->KeepDesyncReplays(data.dir);
    auto events = [&]() -> Input& { return online ? online->Events() : rt.input; };
    // The window may open without the focus; a replay has its own.
    if (!replaying) events().SetFocus(sdlWindow.HasFocus());
    FrameClock clock;
    FrameReport report;
    PartnerBots partners;  // a replay has their presses among its events
    long frame = 0;
    while (!rt.quit) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev))
            HandleEvent(ev, win.get(), sdlWindow, gfx, sdl.get(), pads, rt, events(), replaying);
        sdlWindow.PlaceOnceFramed();
        if (QuitSignalRaised()) rt.quit = true;
        if (rt.quit || !clock.Due()) continue;
        double t0 = clock.Now();
        // The window's size is the layout's (in a window): told as an event, so a
        // recording keeps it. A replay lays out as its recorded window did.
        if (!replaying) {
            int w = 0, h = 0;
            SDL_GetWindowSize(win.get(), &w, &h);
            rt.input.WindowSized(w, h);
        }
        // Online: the network, and the frame's events to the game or the
        // match. A match that waits for the others runs nothing: the picture
        // stays as it is.
        if (online && !online->BeforeFrame(rt)) continue;
        // The events that came in since the last frame are this frame's, and
        // are recorded as this frame's.
        tapes.BeforeFrame(frame, rt);
        if (!replaying && !(online && online->Playing())) partners.Step(rt);
        RunFrame(rt, report);
        // The online overlay over the frame's picture.
        if (online) online->AfterFrame(rt, report);
        if (frame == 0) StartupMark("first frame drawn");
        SDL_RenderPresent(sdl.get());
        ReportFirstFrame();
        clock.Worked(t0, rt);
        if (!tapes.AfterFrame(frame, rt, report, error)) {
            TellPlayer(error);
            return 1;
        }
        kept.AfterFrame(frame, rt, report);
        if (std::string watch; kept.TakeWatch(watch)) {
            WatchDevices devices{win.get(), sdl.get(), &sdlWindow, &gfx, &loader, audio.get()};
            if (WatchInWindow(watch, o, devices, error)) rt.quit = true;
            if (!error.empty()) rt.Tell(error);
            error.clear();
            // The replay's settings may have set the window's vsync.
            sdlWindow.SetVsync(rt.settings.vsync);
            // Keys held when the watching began were let go meanwhile.
            events().SetFocus(false);
            events().SetFocus(sdlWindow.HasFocus());
        }
        // Textures are made after the frame is shown, not before it.
        if (!loader.BetweenFrames(rt, error)) {
            TellPlayer(error);
            return 1;
        }
        // --frames in a window: leave after that many frames the way closing the window does.
        if (++frame == o.frames) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    }
    // Settings changed on a screen left open when the game was closed, and
    // the window's last place (a move the game made itself sends no event).
    if (!replaying) RememberPlace(sdlWindow, rt);
    SaveSettingsIfChanged(rt);
    kept.End(rt);
    FinishWrites(rt, files);
    if (!tapes.End(frame, rt, error)) {
        TellPlayer(error);
        return 1;
    }
    if (o.verify) std::fputs(tapes.VerifiedText(frame).c_str(), stdout);
    if (std::getenv("TF_ART_REPORT")) {
        std::fprintf(stderr, "tiltfeather: art textures: %zu bytes at the end, %zu at most\n", gfx.ArtBytes(),
                     gfx.ArtBytesPeak());
        // This process's own peak (the kernel's count for a finished child
        // also holds what its parent had before the child became the game).
        std::FILE* status = std::fopen("/proc/self/status", "r");
        char line[256];
        while (status && std::fgets(line, sizeof line, status))
            if (std::strncmp(line, "VmHWM:", 6) == 0) std::fprintf(stderr, "tiltfeather: peak resident set: %s", line + 6);
        if (status) std::fclose(status);
    }
    return 0;
}
