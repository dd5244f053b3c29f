#pragma once

#include <string>

namespace tarnwick {

// The suite's tools and its installer keep off each other's work through files in the
// share's Locks folder: "Install.use" while an installation runs, "Tool.use" held
// exclusively by the one tool that runs, and "Tool.det" saying who that is. The lock this
// program holds is process-wide: taken by AcquireToolLock, given back by ReleaseToolLock
// (and at program end).

// "Install.use" exists as a file.
bool InstallInProgress();
// Deletes "Tool.use" when nobody holds it (a stale lock of an ended tool goes) and tells
// whether it is still there. A program holding the lock itself sees itself as in use.
bool ToolInUse();
// Who holds the lock, from "Tool.det" when it exists.
std::string ToolInUseMessage();

// Takes the lock and writes the details. When the lock file cannot be made the user is
// told and the installation checker starts in workstation mode; false.
bool AcquireToolLock(bool exitOnFailure);
// Replaces "Tool.det" with this program's details; false (after telling the user, and
// asking the application to end with exitOnFailure) when the old one cannot be removed.
bool WriteToolDetails(bool exitOnFailure);
// Gives the lock back and deletes both files; nothing when the lock is not held.
void ReleaseToolLock();

// Forgets the lock state, closing a held lock without deleting its files, so that a test
// starts the program afresh.
void ResetToolLock();

} // namespace tarnwick
