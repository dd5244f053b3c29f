#pragma once

#include "backup/BackupRestoreInfo.h"
#include "db/TaxModule.h"
#include "diag/ErrorLevelWriter.h"
#include "platform/ui/UtilityWindow.h"

namespace tarnwick {

// What a backup attempt leaves the run to do.
enum TBackupOutcome : int {
    boTaken = 0,           // the backup program succeeded and the start-up gate passed again
    boContinueWithout = 1, // no backup; the person chose to go on without one
    boStop = 2,            // the run must not go on
};

// Takes one backup of the suite with its backup program for an action of BackupActions,
// after checking on the SQL Server machine that the backup folder exists and its drive has
// room; asks at every obstacle whether to try again, go on without a backup or stop. The
// module's connections are closed and the tool lock released before each program starts;
// after a backup the start-up gate takes the lock back. Progress goes to the message area
// and the log. Database errors propagate.
TBackupOutcome RunBackup(ui::IUtilityWindow& messages, TErrorLevelWriter& log, TTaxModule& module,
                         TBackupRestoreInfo& history, int action);

} // namespace tarnwick
