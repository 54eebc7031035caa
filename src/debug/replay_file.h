#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/input.h"

// A recorded run: how it started, every input event with the frame it was
// applied in, a hash of the state every so often and the number of frames.
//
// The file is text, one line each, close to the headless script:
//
//   tiltfeather-replay 1
//   seed 7                      the seed of both random sources
//   room start                  the room the run began in
//   display 1366x768            the display size the window code saw
//   windowed 0                  1: the match stayed in a window
//   bot 1                       1: the bot flew (its keys are among the events)
//   partners 2 4 5              bot partners given on the command line, and their characters if chosen
//   set easymode=1              each --set, in order
//   file NAME LENGTH TEXT       a file of the data folder at the start
//   unreadable NAME WHY         one that could not be read, and why
//   held WHY                    another copy of the game held the folder
//   online 1 42 0:1:3 1:1:5     an online match from its first frame: this machine's peer
//                               number, the host's seed, each knight's PEER:LOCAL:SKIN by player
//   shared easymode=1           each host's option that moves the shared world, in order
//   sections room globals ...   the sections each hash line holds
//   0 down ENTER                FRAME EVENT ARGS: the events, in order
//   59 hash 1a2b3c4d ...        after frame 59: one hash per section
//   3000 end                    the run had 3000 frames (the last line)
//
// Events: down KEY, up KEY, tap KEY (down and up in the same frame), lmb_down,
// lmb_up, rmb_down, rmb_up, mmb_down, mmb_up, pointer FX FY (fractions of the
// output), focus, blur, touch (a touch screen was touched), window W H (the window's size changed),
// kept_list N (the data folder's list of kept matches now holds N, at most 10) and kept PLACE NAME (the
// match at PLACE 0..N-1 of that list is the replay NAME, e.g. 000012-won-10m57.45s.kept.replay), and the
// gamepad's pad_add, pad_remove, pad_down BUTTON,
// pad_up BUTTON, pad_axis AXIS VALUE (SDL's names, as in a script; each may have the pad's id 1..4 after
// its name, none for pad 1), and the bot partners' bot_down PLAYER ACTION, bot_up PLAYER ACTION (left,
// right, flap, ability). A file's text and a reason are percent-encoded (any
// byte outside ! to ~, and % and #, as %XX).
struct ReplayFile {
    static constexpr int kVersion = 1;

    uint64_t seed = 1;
    std::string room = "start";
    int displayW = 1366, displayH = 768;
    bool windowed = false;
    bool bot = false;
    int partners = -1;  // bot partners from the command line; -1: as the settings have them
    std::vector<int> partnerSkins;
    std::vector<std::pair<std::string, std::string>> sets;
    struct File {
        std::string name, text;
        bool unreadable = false;
        std::string why;  // when unreadable
    };
    std::vector<File> files;
    std::string heldElsewhere;  // why this run could not write the folder, if it could not
    std::vector<std::string> sections;

    // An online match's replay: its frames are the match's final ones, from
    // its first, as every machine built it from the host's start; its hashes
    // are of the sections every machine shares.
    bool online = false;
    int onlineSelf = 0;
    uint64_t onlineSeed = 1;
    struct OnlineSeat {
        int peer = 0, local = 1, skin = -1;
    };
    std::vector<OnlineSeat> onlineSeats;  // by player
    std::vector<std::pair<std::string, std::string>> onlineSets;

    struct Event {
        long frame;
        InputEvent event;
    };
    std::vector<Event> events;  // by frame, each frame's in the order they were fed
    struct Check {
        long frame;
        std::vector<uint32_t> hashes;
    };
    std::vector<Check> checks;  // by frame
    long frames = 0;
};

// Reads a replay, strictly: false with "line N: what is wrong" on any fault.
bool ParseReplay(std::string_view text, ReplayFile& out, std::string& error);

// The lines of a replay, each ending in a newline, as the recorder writes them.
std::string ReplayHeaderText(const ReplayFile& r);
std::string ReplayEventLine(long frame, const InputEvent& e);
// A frame's events, a key that goes down and up at once written as one tap.
std::string ReplayEventLines(long frame, const std::vector<InputEvent>& events);
std::string ReplayCheckLine(long frame, const std::vector<uint32_t>& hashes);
std::string ReplayEndLine(long frames);
