#pragma once

#include "backup/BackupRestoreInfo.h"
#include "db/TaxModule.h"
#include "diag/ErrorLevelWriter.h"
#include "platform/ui/UtilityWindow.h"

#include <string_view>

namespace tarnwick {

// What a backup attempt leaves the run to do.
enum TBackupOutcome : int {
    boTaken = 0,           // the backup program succeeded and the start-up gate passed again
    boContinueWithout = 1, // no backup; the person chose to go on without one
    boStop = 2,            // the run must not go on
};

// What the message area shows when the backup step itself fails, before the run stops.
inline constexpr std::string_view BackupNotStartedLine = "Failed to start backup.";
inline constexpr std::string_view BackupReasonUnknownLine = "Unable to extract backup failure reason.";
inline constexpr std::string_view InstallCheckerFailedLine = "Installation Checker failed to run.";
// The start-up gate after the backup did not pass.
inline constexpr std::string_view GateAfterBackupFailedLine = "Failed to continue after backup phase.";

// Takes one backup of the suite with its backup program for an action of BackupActions,
// after checking on the SQL Server machine that the backup folder exists and its drive has
// room; asks at every obstacle whether to try again, go on without a backup or stop. The
// module's connections are closed and the tool lock released before each program starts;
// after a backup the start-up gate takes the lock back. Progress goes to the message area
// and the log. Database errors propagate.
TBackupOutcome RunBackup(ui::IUtilityWindow& messages, TErrorLevelWriter& log, TTaxModule& module,
                         TBackupRestoreInfo& history, int action);

} // namespace tarnwick
