#pragma once

namespace tarnwick {

// The start-up gate of a maintenance tool: the run-status check in conversation with the
// person running it. It checks again while the person says the users have logged out,
// explains every other verdict in a message box, starts the installation checker for a
// damaged installation, and on arRun takes the tool lock. True when the check passed and
// the lock is held. No error escapes: one is reported and the gate fails. With exitOnFailure
// a failing gate also asks the application to end.
bool RunToolGate(bool exitOnFailure);

// The gate of a tool that repairs a broken installation: it lets the tool start when the
// last update did not complete, when the master database cannot be logged in to (after
// asking), and during an installation when allowDuringInstallation; it never starts the
// installation checker itself.
bool RunSpecialToolGate(bool allowDuringInstallation, bool exitOnFailure);

} // namespace tarnwick
