#pragma once

// Only in the test build of the game (tiltfeather-crash-test): when the
// environment variable TILTFEATHER_CRASH_TEST is "segv" or "abort", a fatal
// signal on purpose, a few of the game's own frames deep, after a message to
// the player, so that the crash report has a backtrace and a message to show.
void CrashIfAsked();
void CrashOnPurpose(bool abort);
void FaultOnPurpose(bool abort);
