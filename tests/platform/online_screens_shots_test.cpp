// The online screens drawn by the real renderer (the game's art and fonts)
// at the display shapes from 4:3 to 32:9 and at 800 x 450: every picture
// is made and written without an error. TF_ONLINE_SHOTS=DIR keeps them
// there to be looked at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/headless_game.h"
#include "core/frame.h"
#include "core/online_state.h"
#include "platform/sdl_module.h"
#include "ui/online_overlay.h"
#include "ui/title.h"
#include "../online_fixture.h"

namespace fs = std::filesystem;

namespace {
// One picture to make. The name opens the PNG's file name, so two scenes with the same name would
// write over each other, and setUp is given a freshly prepared game, so it can't lean on what
// another scene left behind.
struct Scene {
    const char* name;
    std::function<void(HeadlessGame&)> setUp;  // brings the game to the screen
    bool overlay = false;                      // the overlay drawn over the last frame, its pause open
};

// Holds the button for three frames, lets it go and runs on until the intro's animation is done.
// The cap of 400 frames keeps an animation that never ends from hanging the test. First is used
// unchecked, so the room "start" must hold an oIntro.
void TitleMenuUp(HeadlessGame& g) {
    g.rt.world.EnterRoom("start");
    g.rt.input.MouseDown(0);
    for (int i = 0; i < 3; ++i) RunFrame(g.rt);
    g.rt.input.MouseUp(0);
    for (int i = 0; i < 400 && !g.rt.world.First<oIntro>()->animdone; ++i) RunFrame(g.rt);
}

void OnlineMenu(HeadlessGame& g, bool picker) {
    TitleMenuUp(g);
    oIntro* in = g.rt.world.First<oIntro>();
    in->online.Open(g.rt);
    OnlineState& o = g.rt.online;
    // The phase, the status and the two found games are written in by hand, so the picture needs
    // no other machine to answer.
    o.phase = picker ? OnlinePhase::Connecting : OnlinePhase::Searching;
    if (picker) o.status = "Connecting to 192.168.1.20:27960 ...";
    o.found = {{"192.168.1.20:27960", "LAPTOP", 3, true}, {"192.168.1.30:27960", "DEN PC", 0, false}};
    for (char c : std::string("192.168.1.20")) g.rt.input.Typed(c);
    RunFrame(g.rt);
    if (picker) {
        g.rt.input.PadAdd(1);
        // The button stays down across one whole frame and is let go only afterwards, so that a
        // frame sees it pressed.
        g.rt.input.PadButtonDown(PadButton::A, 1);
        RunFrame(g.rt);
        g.rt.input.PadButtonUp(PadButton::A, 1);
    }
    for (int i = 0; i < 3; ++i) RunFrame(g.rt);
}

// A match 300 frames in, with the second peer marked as gone; the fixture must have filled peers
// that far.
void Joust(HeadlessGame& g) {
    online_fixture::Playing(g.rt);
    g.rt.online.peers[1].connected = false;
    g.rt.g.choosecharacter = 0;
    g.rt.world.EnterRoom("Room1");
    for (int i = 0; i < 300; ++i) RunFrame(g.rt);
}

const Scene kScenes[] = {
    {"menu", [](HeadlessGame& g) { OnlineMenu(g, false); }},
    {"menu-picker", [](HeadlessGame& g) { OnlineMenu(g, true); }},
    {"select",
     [](HeadlessGame& g) {
         online_fixture::Lobby(g.rt, OnlineRole::Host);
         g.rt.world.EnterRoom(kOnlineSelectRoom);
         for (int i = 0; i < 3; ++i) RunFrame(g.rt);
     }},
    {"select-ended",
     [](HeadlessGame& g) {
         online_fixture::Ended(g.rt, "The host left the match");
         g.rt.world.EnterRoom(kOnlineSelectRoom);
         RunFrame(g.rt);
     }},
    {"overlay", Joust, true},
    {"overlay-paused-for-everyone",
     [](HeadlessGame& g) {
         // The pause is set only after Joust's 300 frames, so they run without it.
         Joust(g);
         g.rt.online.anyMayPause = true;
         g.rt.g.pause = 1;
     },
     true},
    {"overlay-stopped",
     [](HeadlessGame& g) {
         Joust(g);
         g.rt.online.phase = OnlinePhase::Ended;
         g.rt.online.status = "Desync at frame 4812: the first section that differs is player";
     },
     true},
};

struct Display {
    int w, h;
};
// From 1024 x 768 (4:3) to 3840 x 1080 (32:9). With seven scenes each, these five make 35
// pictures.
const Display kDisplays[] = {{1024, 768}, {1366, 768}, {2560, 1080}, {3840, 1080}, {800, 450}};
}  // namespace

TEST(OnlineScreensPictures, EveryScreenIsDrawnAtEveryShape) {
    std::string error;
    const SdlModule* sdl = LoadSdlModule(error);
    ASSERT_NE(sdl, nullptr) << error;
    const char* keep = std::getenv("TF_ONLINE_SHOTS");
    // The process id keeps two runs at once from sharing, and at the end removing, one folder.
    const fs::path dir = keep ? fs::path(keep) : fs::temp_directory_path() / ("tf_online_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const Display& d : kDisplays) {
        std::unique_ptr<ShotRenderer> shots = sdl->openShots(d.w, d.h, error);
        ASSERT_NE(shots, nullptr) << error;
        for (const Scene& s : kScenes) {
            const std::string name = std::string(s.name) + "-" + std::to_string(d.w) + "x" + std::to_string(d.h);
            SCOPED_TRACE(name);
            HeadlessGame game;
            ASSERT_TRUE(game.Prepare(1, error)) << error;
            // Set before setUp, so that the frames it runs already see this display's size.
            game.window.displayW = d.w;
            game.window.displayH = d.h;
            s.setUp(game);
            OnlineOverlay ov;
            Input keys;
            if (s.overlay) {
                // Escape goes into an Input of the overlay's own, not the game's, and BeginFrame
                // must come between the key and Update for the press to belong to this frame.
                keys.KeyDown(vk::Escape);
                keys.BeginFrame(game.rt.world.screenW, game.rt.world.screenH);
                ov.Update(game.rt, keys);
            }
            // The setup's frames run without the real renderer; only this last one is drawn by it,
            // and the overlay must follow RunFrame to lie on top.
            game.rt.gfx = &shots->Gfx();
            RunFrame(game.rt);
            if (s.overlay) ov.Draw(game.rt, shots->Gfx());
            EXPECT_EQ(shots->LoadError(), "");
            const fs::path path = dir / (name + ".png");
            EXPECT_TRUE(shots->Gfx().SavePng(path.string()));
            game.rt.gfx = &game.gfx;
        }
        EXPECT_TRUE(shots->Finish().empty());
    }
    // Sizes are looked at only after Finish has returned for each display, so a picture still on
    // its way to the disk isn't taken for a missing one.
    for (const Display& d : kDisplays)
        for (const Scene& s : kScenes) {
            const fs::path path = dir / (std::string(s.name) + "-" + std::to_string(d.w) + "x" + std::to_string(d.h) + ".png");
            // A missing file counts as 0 bytes, since file_size would throw on it.
            EXPECT_GT(fs::exists(path) ? fs::file_size(path) : 0, 1000u) << path;
        }
    if (!keep) fs::remove_all(dir);
}
