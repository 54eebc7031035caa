#pragma once

// From the call on, SIGINT, SIGTERM and SIGHUP only raise a flag: the frame
// loop sees it, finishes the frame and leaves the way the QUIT button does.
// The handlers stay until the process ends, so a signal during teardown is
// no harder an end than one during play. A second signal, when the first was
// not heeded, ends the process at once the default way.
void CatchQuitSignals();
bool QuitSignalRaised();
