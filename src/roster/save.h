#pragma once
#include <string>

struct Runtime;

// The save file: 36 numbers, one per line: 16 unlock flags, 16 beaten flags,
// music, handicap, heal every wave, drop heal eggs.
constexpr const char* kSaveFile = "savegametiltfeather.txt";

void SaveGame(Runtime& rt);
void LoadGame(Runtime& rt);
void DeleteGame(Runtime& rt);
// The text SaveGame writes for the current globals.
std::string SaveText(const Runtime& rt);
