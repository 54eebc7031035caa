#pragma once
#include <string>

#include "app/prepare_run.h"

// A windowed start reads the image table and the sound bank on a thread of
// its own while the SDL module is loaded and SDL starts.
void StartReadingAssets(const RunSettings& s);
// Both read: waits for that thread, or reads them here when none was
// started. False with the message of the first fault.
bool AssetsRead(const RunSettings& s, std::string& error);
// Waits for that thread, if it was started and is still reading: a run that
// ends before it needs the tables (no display) must not end under it.
void FinishReadingAssets();
