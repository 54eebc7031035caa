#pragma once
#include <string>

struct Runtime;

// The save file: 36 numbers, one per line: 16 unlock flags, 16 beaten flags,
// music, handicap, easy mode, heal eggs in single player (roster/save_format.h).
// Beside it: the previous good file as "savegametiltfeather.txt.bak", used
// when the file is lost or cannot be read, and copies of damaged files as
// "savegametiltfeather.txt.damaged-N".
//
// Only a file that is not there is a first start. A file that cannot be read
// is never written over in that run; progress that could not be written
// stays in memory, and every later load keeps it.
constexpr const char* kSaveFile = "savegametiltfeather.txt";

void SaveGame(Runtime& rt);
void LoadGame(Runtime& rt);
void DeleteGame(Runtime& rt);
// The text SaveGame writes for the current globals.
std::string SaveText(const Runtime& rt);
