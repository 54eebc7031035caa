/*
 * Supplies the version and the help text as plain strings, without printing or exiting itself. The
 * help is one fixed block of lines with the text of DataFolderHelp set into it, so it has to be
 * kept in step by hand with the option parsing, the keys and the folders it describes.
 */
#include "platform/data_dir.h"
#include "platform/options.h"

#ifndef TF_VERSION
// Used when the build defines no TF_VERSION of its own. A definition given by the build has to be
// a quoted string literal, since VersionText returns it as a const char*; a bare 1.2 would not
// compile.
#define TF_VERSION "unknown"
#endif

// The pointer is to a string literal: it stays valid for the whole run and must not be freed or
// written to.
const char* VersionText() { return TF_VERSION; }

// Builds a new string at each call, in the order usage line, options, keys, data folder, settings
// and logs. It ends with a line break, so a caller needs to add none.
std::string UsageText() {
    // The compiler joins neighbouring literals first, so only two additions happen at run time,
    // around DataFolderHelp. Descriptions start after 27 columns, set by the longest option,
    // --screenshot FRAME:FILE, which takes 25 with its indent and leaves two spaces; continued
    // lines are padded to the same column. The seed's upper bound is 2^64 - 1, the largest 64-bit
    // unsigned value. The log folder's lines restate the rule of StateDirFrom, so a change there
    // needs one here.
    return "usage: tiltfeather [OPTION]...\n"
           "A knight on an armoured chicken jousts by height over a lava arena.\n"
           "\n"
           "  --windowed               keep the game in a window (otherwise full screen when set so)\n"
           "  --data-dir DIR           keep the save file in DIR\n"
           "  --settings FILE          start from the settings in FILE instead of DIR's settings.json\n"
           "  --assets DIR             read the art and sounds from DIR (default: the installed ones)\n"
           "  --room start|Room1       start on the title (start, the default) or in the arena (Room1)\n"
           "  --seed S                 seed both random sources, S from 0 to 18446744073709551615 (default 1)\n"
           "  --set GLOBAL=VALUE       set a global after the start-up defaults (README lists them); repeatable\n"
           "  --frames N               stop after N frames (in a window: as closing the window does)\n"
           "  --headless               run with no window, no sound and no waiting; needs --frames\n"
           "  --script FILE            (headless) apply the input events of FILE, lines \"FRAME EVENT ARGS\"\n"
           "  --trace FILE             (headless) write one JSON line per frame to FILE\n"
           "  --screenshot FRAME:FILE  (headless) save frame FRAME (from 0) as a PNG of the --display size; repeatable\n"
           "  --bot                    (headless) let a simple built-in player fly the knight\n"
           "  --bot-partners N         N knights (0 to 3) flown by the built-in player beside player 1\n"
           "                           (default: bot_partners of settings.json)\n"
           "  --partner-skins A,B,C    the partners' characters by roster index (default: the next free\n"
           "                           unlocked ones after player 1's)\n"
           "  --display WxH            (headless) the display size the game sees (default 1366x768)\n"
           "  --report-missing-art     (headless) list at the end the images that have no art yet\n"
           "  --record FILE            write the run to FILE as a replay: its start, every input event, hashes\n"
           "  --replay FILE            play the replay FILE back (in a window to watch, or --headless)\n"
           "  --verify                 (with --replay) check the state as recorded; fail at the first difference\n"
           "  --verbose                write the debug lines (\"saving...\" and the like) to stderr\n"
           "  --version                print the version and exit\n"
           "  -h, --help               print this help and exit\n"
           "\n"
           "Keys: A/D or Left/Right walk and steer, and pick the character on the select screen;\n"
           "W or Up flaps; S or Down crouches and uses the character's ability in the air, and S held\n"
           "on the select screen shows the abilities; Enter starts the joust; Esc or Backspace pauses\n"
           "and resumes (the pause also leads back to the title); F switches full screen. A gamepad:\n"
           "d-pad or stick steers, A flaps, B or X is the ability, Start pauses.\n"
           "On the title any key skips the intro. In the menus the arrows, Tab and Shift+Tab (the\n"
           "pad's d-pad, stick and shoulders) move the focus, Enter or Space (the pad's A) uses it;\n"
           "the mouse works as well; a held direction repeats. On the select screen Up/Down move and\n"
           "Space uses, since Left/Right pick the character and Enter starts; Esc, Backspace and the\n"
           "pad's B go back to the title. On the title Esc brings the focus to QUIT.\n"
           "Quit with QUIT on the title, by closing the window, or with Ctrl+C in the terminal.\n"
           "\n" +
           DataFolderHelp() +
           "The settings (volumes, shake, flashing, touch keys, full screen, vsync, sound, keys) are kept\n"
           "beside it in settings.json. Headless runs keep both in memory unless --data-dir is given.\n"
           "A run in a window logs the game's messages in $XDG_STATE_HOME/tiltfeather/messages.log\n"
           "(~/.local/state/tiltfeather/ when XDG_STATE_HOME is not set; the four runs before as\n"
           "messages.1.log to messages.4.log); a crash leaves crash-TIME-PID.txt there.\n";
}
