#pragma once

#include "platform/core/Strings.h"

namespace tarnwick {

// The program's exit codes, for the scripts that run it without a display.
enum TExitCode : int {
    ecCompleted = 0,    // the update completed
    ecChecksFailed = 1, // a check failed
    ecStopped = 2,      // a cancel or decline ended the run
    ecFailed = 3,       // an error running the script or the run
    ecAnswersShort = 4, // an answer was missing or did not fit its question
    ecNotStarted = 5,   // the script could not be prepared, or the program could not start
};

// What a run came to, read from the window's message area at its end, as the person reads
// it: whether Run was pressed at all, and whether an error escaped the window's handlers
// (it reached the application-wide handling, which shows it in a box of its own).
TExitCode ExitCodeOfRun(const TStringList& messageLines, bool runPressed, bool errorEscaped);

} // namespace tarnwick
