#pragma once

// Keeps the sound libraries' own diagnostics off the terminal, so that a
// machine with no sound device hears from the game alone, in one line:
// OpenAL Soft's log (unless ALSOFT_LOGLEVEL is set by the user) and ALSA's
// error printer, reached at run time so that ALSA stays an optional library.
// Call before the first OpenAL device is opened.
void QuietAudioLibraries();
