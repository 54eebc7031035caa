/*
 * Sets up the log and crash reporting in one state folder, opening the log before the player is
 * told anything.
 */
#include "platform/run_records.h"

#include "platform/crash_report.h"
#include "platform/options.h"
#include "platform/player_log.h"
#include "platform/state_dir.h"

void StartRunRecords() {
    const std::string dir = StateDir();
    OpenPlayerLog(dir, VersionText());
    InstallCrashReport(dir, VersionText());
    const std::string earlier = TakeEarlierCrashReport(dir);
    // Empty means no earlier crash report was taken, so nothing is said.
    if (!earlier.empty()) TellPlayer("the last run of the game crashed; its report is " + earlier);
}
