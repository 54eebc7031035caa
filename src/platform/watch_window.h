#pragma once
#include <string>

#include <SDL.h>

#include "platform/options.h"

class Audio;
class SdlRenderer;
class SdlWindow;
class StartLoader;

// The window and its drawing, lent to a replay watched from within the game.
struct WatchDevices {
    SDL_Window* win = nullptr;
    SDL_Renderer* sdl = nullptr;
    SdlWindow* window = nullptr;
    SdlRenderer* gfx = nullptr;
    StartLoader* loader = nullptr;
    Audio* audio = nullptr;  // the game's sound, lent for the match's own (none: silent)
};

// Keys of the replay watched in the window, by the keyboard and the pad.
enum class WatchKey { None, Leave, Pause, Faster, Slower, Normal, Four, Eight };
WatchKey WatchKeyOf(const SDL_Event& ev);
// The speeds a watched replay runs at, in frames per frame, and the next one
// up or down (x1, x4, x8).
int NextWatchSpeed(int speed, bool faster);

// Plays `replayText` (a whole replay) in the window with its sound, from its
// own copy of everything it reads, so it writes nothing: Space, P, a click,
// or the pad's Start or A pause it; Right, F or the right shoulder go to x4
// and x8, Left or the left shoulder back; 1, 4, 8 pick a speed; Escape,
// Backspace or the pad's B leave, as does its end. The picture tells the
// speed (and the window's title). The game's sounds, as its rules see them,
// and the window's full screen are put back as they were. True when the
// player closed the window meanwhile (the game should quit); `error` is set
// when the replay could not be played.
bool WatchInWindow(const std::string& replayText, const Options& live, WatchDevices& d, std::string& error);
