#pragma once

// What a run in a window keeps in the state folder (state_dir.h): the log of
// the game's messages and, should it crash, a crash report; and, when the
// run before crashed, a message naming its report.
void StartRunRecords();
