#pragma once
#include <string>

// What a run knows about its save file besides the globals. The save
// routines keep it; it lets them leave alone a file they cannot read, keep
// progress that could not be written, and keep the last good file as a backup.
struct SaveState {
    bool claimed = false;       // the file store was claimed for this run
    std::string blocked;        // not empty: this run never writes the save file (why)
    bool memoryAhead = false;   // memory holds progress the file lacks: loads keep memory
    bool mainChecked = false;   // the save file was read or written in this run
    bool mainGood = false;      // the save file holds mainText, a complete save
    std::string mainText;
    bool backupChecked = false; // the backup was read or written in this run
    bool backupBlocked = false; // the backup cannot be read: it is left alone
    std::string backupText;     // what the backup holds, when checked and not blocked
    std::string damagedKept;    // the damaged file last kept aside (kept once)
    bool writeFailing = false;  // the last write of the save file failed (said once)
    bool backupFailing = false; // the last write of the backup failed (said once)
};
