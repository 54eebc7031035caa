#pragma once

// Keeps the display libraries' own diagnostics off the terminal, as the sound
// libraries' are: with no desktop session, Wayland's client library writes
// its complaint about XDG_RUNTIME_DIR before SDL falls back to X11, and the
// player should hear from the game alone, in its own words. Wayland's client
// log is reached at run time (SDL loads that library itself, when there).
// Call before SDL's video starts.
void QuietDisplayLibraries();
