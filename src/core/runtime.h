#pragma once
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/audio.h"
#include "core/globals.h"
#include "core/input.h"
#include "core/match_state.h"
#include "core/menu_repeat.h"
#include "core/online_state.h"
#include "core/player_messages.h"
#include "core/platform_if.h"
#include "core/players.h"
#include "core/rng.h"
#include "core/save_state.h"
#include "core/settings.h"
#include "core/settings_store.h"
#include "core/stats_store.h"
#include "core/unseen_renderer.h"
#include "core/world.h"
#include "core/write_outcomes.h"

#ifndef TF_STORE_URL
#define TF_STORE_URL ""
#endif
#ifndef TF_SOCIAL_URL
#define TF_SOCIAL_URL ""
#endif
#ifndef TF_PORTAL_URL
#define TF_PORTAL_URL ""
#endif
#ifndef TF_COMPOSER_URL
#define TF_COMPOSER_URL ""
#endif

// Everything one run of the game shares: globals, the world of objects,
// input, the output devices and the two random sources.
// Characters whose best splits a run keeps.
constexpr int kBestSplitSkins = 16;

struct Runtime {
    Globals g;
    Settings settings;  // the player's, from settings.json
    SettingsFileState settingsFile;
    Records records;  // each character's, from stats.json
    StatsFileState statsFile;
    // The match of the arena room; null in any other room. Declared before
    // the world, whose objects clear it when they go.
    MatchState* match = nullptr;
    // The player knights of the arena room and the device each one listens to.
    Players players;
    // The online match this machine takes part in, if any (never read by the simulation).
    OnlineState online;
    // The pads that pressed anything in the menus before the select screen
    // (a bit each, pad 1 the lowest): player 1's, which never join as another.
    unsigned menuPads = 0;
    World world{this};
    Input input;
    Audio* audio = nullptr;
    Renderer* gfx = nullptr;
    Window* window = nullptr;
    FileStore* files = nullptr;
    SaveState save;  // what this run knows about its save file
    // Who hears how the writes carried out behind the frame went, by file
    // name, and those outcomes (their room kept from frame to frame).
    std::vector<std::pair<std::string, WriteWatcher>> writeWatchers;
    std::vector<WriteOutcome> writeOutcomes;
    Rng rng{1};      // everything that can change the match
    Rng drawRng{2};  // draw-time jitter only
    std::vector<std::string> log;  // debug output lines of this frame
    // The menu control that has the keyboard and pad focus this frame, as the
    // screen in use reports it (empty when no menu takes keys); the trace shows it.
    struct MenuFocusShown {
        std::string screen, control;
        bool lit = false;  // drawn as focused (not while the pointer has left it)
        int player = 1;    // whose press or pointer moved or used it last on this screen
    } menuFocus;
    // A text field has the keys (the online menu's address): the window
    // passes what is typed as text events, the keys coming as well.
    bool textWanted = false;
    bool echoLog = false;          // also print the debug output on stderr (--verbose)
    bool echoInDebug = false;      // ... and while the debug mode is on (windowed play)
    MessageSink* messages = nullptr;  // where the game's messages go besides stderr
    ProgressNotices notices;
    MenuRepeat menuRepeat;  // held menu directions, repeated
    InputInUse inputInUse = InputInUse::Keyboard;  // what the player last used, for the hints
    double fpsReal = 60, fpsUncapped = 60;
    bool quit = false;
    // The frames being run are played again after a rollback (core/snapshot.h):
    // the frame function then draws into `unseen` and the audio starts no sound.
    bool resimulating = false;
    UnseenRenderer unseen;
    // The player asked to watch the match just over again (the defeat's or
    // the victory's WATCH); the run's loop takes the request after the frame.
    bool watchAsked = false;
    // The records screen's KEEP and WATCH on one of the kept matches the
    // input lists (Input::KeptAt) name its file here; the run's loop carries
    // them out after the frame.
    std::string keepAsked, watchFileAsked;
    // The speedrun timer's best splits of this run, by player 1's character.
    std::array<std::vector<long>, kBestSplitSkins> bestSplits;
    bool bestSplitsRead = false;  // splits.json read (once a run)
    bool bestSplitsKept = true;   // false: the file was damaged, never written over
    bool keepWindowed = false;  // the match does not switch to full screen
    // The maker's web pages, settings of the build (an empty address opens nothing).
    struct Urls {
        std::string store = TF_STORE_URL, social = TF_SOCIAL_URL, portal = TF_PORTAL_URL,
                    composer = TF_COMPOSER_URL;
    } urls;

    void Seed(uint64_t seed) {
        rng.Seed(seed);
        drawRng.Seed(seed ^ 0xd1b54a32d192ed03ULL);
    }
    void Log(const std::string& line);
    // A message to the player: on stderr as "tiltfeather: LINE" and to `messages`.
    void Tell(const std::string& line);
    // The same, for a warning about progress, which the game shows as well.
    void Tell(const std::string& line, ProgressNotice notice);
};
