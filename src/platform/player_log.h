#pragma once
#include <string>

#include "core/player_messages.h"

// The log of the game's own messages to the player, for the last few runs
// of the game in a window: STATE/messages.log is this run's (its first line
// says which version started when), messages.1.log the run before, and so on
// up to kRunsLogged runs. Each message is written as it is told; a log that
// cannot be opened is done without, silently (the terminal has the messages).
constexpr int kRunsLogged = 5;
constexpr const char* kLogName = "messages.log";

// Starts this run's log in `dir` (made if missing), moving the earlier ones
// along. False when it could not be opened.
bool OpenPlayerLog(const std::string& dir, const std::string& version);
// The process's sink for the runtime: the log (when open) and the crash report's last messages.
MessageSink& PlayerLog();
// A message of the platform's own: "tiltfeather: LINE" on stderr, and to PlayerLog().
void TellPlayer(const std::string& line);
