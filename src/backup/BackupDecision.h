#pragma once

#include "db/TaxModule.h"
#include "db/VexholmADOConnection.h"
#include "diag/ErrorLevelWriter.h"
#include "platform/core/DateTime.h"
#include "platform/ui/UtilityWindow.h"

#include <string>

namespace tarnwick {

// Insists on a backup before the script runs: asks up to three times, each time more
// insistently and with what is known of the last backup, and has the backup program take one
// when the person agrees. True when the script may run (a backup was taken, the person chose
// to go on without one, or the script wants none). Every question, answer and outcome is
// logged. Cancelled in the last window, Run is enabled again. The connection (master as
// TaxAdmin) tests that the last backup's file can still be read.
bool DecideBackup(TVexholmADOConnection& connection, bool noBackup, ui::IUtilityWindow& messages,
                  TErrorLevelWriter& log, TTaxModule& module);

// The second request's question for the last backup's time (0: none usable) at a moment.
std::string SecondBackupQuestion(TDateTime lastBackup, TDateTime now);

} // namespace tarnwick
