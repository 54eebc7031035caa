#pragma once
#include <string>

class FileStore;

// Keeps a copy of a damaged file `name` as "<name>.damaged-N", N the next
// free number; only a copy that was written and reads back counts. The
// oldest copies beyond a few are removed. False with the reason otherwise.
bool KeepDamagedCopy(FileStore& files, const std::string& name, const std::string& text, std::string& kept,
                     std::string& error);
