#pragma once
#include <string>

// A crash (a fatal signal: SIGSEGV, SIGBUS, SIGFPE, SIGILL, or an abort)
// leaves a short report in the state folder: the version, the signal, a
// backtrace of the game's own frames and its last messages. The handler
// allocates nothing and calls only what is safe in a signal handler: all it
// needs is made ready here, beforehand. It then lets the signal end the
// process as it would have (a core dump, the same exit status).

// Installs the handlers; the report will be DIR/crash-TIME-PID.txt, and the
// marker DIR/last-crash names it for the next start. Keeps the newest few
// reports and removes older ones. False (nothing installed) when DIR is empty.
bool InstallCrashReport(const std::string& dir, const std::string& version);
// Where the game's own code lies (the binary, its SDL module): the backtrace
// keeps only those frames. Called again once a module is loaded.
void NoteGameCode();
// One of the game's messages, kept (the last few) for a report.
void KeepForCrashReport(const std::string& line);
// The report an earlier run left, once: its path, or empty. The marker goes.
std::string TakeEarlierCrashReport(const std::string& dir);
// How many crash reports are kept.
constexpr int kCrashReportsKept = 5;
