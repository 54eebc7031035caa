#pragma once
#include <memory>
#include <string>
#include <vector>

class FileStore;

// The folder of the game's art and sounds: `override` (--assets) when given;
// else the installed one beside the binary (bin/../share/tiltfeather); else
// the source tree, for a developer build run from its build folder.
std::string FindAssets(const std::string& override);

// The folder of the running binary (empty when it cannot be told).
std::string BinaryDir();

// Where the save file and the settings live. `dir` when there is a folder;
// `inMemory` for a headless run without --data-dir; otherwise `problem` says
// in a few words why there is no folder.
struct DataFolder {
    std::string dir;
    bool inMemory = false;
    std::string problem;
};

// The data folder's rule, in one place: `given` (--data-dir) when given; a
// headless run without it keeps its files in memory; else
// $XDG_DATA_HOME/Tiltfeather/Tiltfeather when XDG_DATA_HOME is an absolute
// path (an empty or relative one is ignored), else
// $HOME/.local/share/Tiltfeather/Tiltfeather when HOME is an absolute path.
// Never the current folder. The folder is not made here.
DataFolder ChooseDataFolder(const std::string& given, bool headless, const char* xdgDataHome, const char* home);
// The same, from this process's environment; a folder of the rule that
// cannot be made is a problem.
DataFolder ChooseDataFolder(const std::string& given, bool headless);
// The rule as the --help text tells it (whole lines).
std::string DataFolderHelp();

// The files the game writes in its data folder (their leftover temporary
// files are removed at the start).
std::vector<std::string> OwnDataFiles();
// The store of the data folder: in memory for a run without one; without a
// folder, one that reads nothing and writes nothing, whose claim is the
// problem (the game then plays on as a second copy does).
std::unique_ptr<FileStore> OpenDataFolder(const DataFolder& folder);
