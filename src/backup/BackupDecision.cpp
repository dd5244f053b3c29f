/*
 * Runs the backup decision in up to three rounds, each asked only if the one before did not settle
 * it. In each round Yes calls TakeBackup: a taken backup lets the script run, a stop ends the run,
 * and "continue without" moves on to the next round. No is logged as a declined request; in the
 * first two rounds it leads to the next round, and in the third it lets the script run. The second
 * round adds Cancel and describes the last backup whose file SQL Server can still read. The third
 * round is a custom dialog; while a backup taken there ends in "continue without", the same dialog
 * is shown again.
 */
#include "backup/BackupDecision.h"

#include "app/CommonDialogs.h"
#include "backup/BackupActions.h"
#include "backup/BackupExecution.h"
#include "backup/BackupRestoreInfo.h"
#include "backup/CustomConfirmBackupDialog.h"
#include "diag/CrashReportHandOff.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Strings.h"

#include <cmath>
#include <optional>

namespace tarnwick {

namespace {

// Levels given to TErrorLevelWriter::Log; InfoLevel is the default for Log.
constexpr unsigned char InfoLevel = 2;
constexpr unsigned char WarningLevel = 3;
constexpr unsigned char ErrorLevel = 4;

constexpr const char* CancelledLine = "You have chosen to cancel before the utility has completed.";

constexpr const char* FirstQuestion =
    "You must take a backup before running this utility.\r\n\r\nDo you want to take a backup now?";

// The decision's log, its questions and its backups.
class TBackupRequests {
public:
    // history_ reads the backup program's records through the module's master connection.
    TBackupRequests(ui::IUtilityWindow& messages, TErrorLevelWriter& log, TTaxModule& module)
        : messages_(messages), log_(log), module_(module), history_(module.MasterCon)
    {
    }

    void Log(std::string_view text, unsigned char level = InfoLevel) { log_.Log(0, text, level); }
    void Say(std::string_view text)
    {
        Log(text);
        messages_.AddMessage(text);
    }
    void Declined(std::string_view which)
    {
        // A declined request is logged as a warning, stamped with the current time.
        Log("User declined " + std::string(which) + " backup request " + DateTimeToStr(Now()), WarningLevel);
    }

    // The person agreed: the backup program's outcome decides what follows. Empty when the
    // next request is to be asked; otherwise whether the run goes on.
    std::optional<bool> TakeBackup()
    {
        Log("Chosen to take Backup");
        // Every request runs the scheduled-backup action, so the backup program is started with
        // its /BACKUP switch.
        switch (RunBackup(messages_, log_, module_, history_, baScheduled)) {
        case boTaken:
            return true;
        case boContinueWithout:
            // An empty result tells the caller to go on to the next round.
            return std::nullopt;
        default:
            // boStop, or any other outcome, stops the run.
            return false;
        }
    }

    // The time of the last successful backup whose file SQL Server can still read; 0 for none.
    TDateTime LastUsableBackup(TVexholmADOConnection& connection)
    {
        TBackupRestoreDetails details;
        // With no record of a last successful backup the result is 0, which SecondBackupQuestion
        // reports as no backups.
        if (!history_.ReadActionDetails(details, baLatest)) return 0;
        Log("Last successful backup file: " + details.File);
        try {
            // A quote in the file's name is doubled: the name is the backup program's, not SQL.
            connection.ExecuteRecordset("RESTORE HEADERONLY FROM DISK=" + QuotedStr(details.File));
        } catch (const Exception& error) {
            // The failed read is reported and treated as no usable backup, so its date is never
            // offered.
            ReportCurrentException(false);
            Log("Failed to read backup file - " + error.Message(), ErrorLevel);
            return 0;
        }
        // The recorded date is returned only after the header of its file has been read.
        return details.Date;
    }

private:
    ui::IUtilityWindow& messages_;
    TErrorLevelWriter& log_;
    TTaxModule& module_;
    TBackupRestoreInfo history_;
};

} // namespace

std::string SecondBackupQuestion(TDateTime lastBackup, TDateTime now)
{
    if (lastBackup == 0)
        return "There are no Vexholm Taxation backups available.\r\n\r\nYou will not be able to restore and "
               "may "
               "lose all your Vexholm Taxation data.\r\n\r\nDo you wish to take a backup now?\r\n\r\nSelect "
               "Yes "
               "to take a backup now (strongly recommended).\r\nSelect No to continue and risk losing all "
               "your "
               "Vexholm Taxation data.";
    // TDateTime counts days, with the time of day as the fraction. For example, now 45000.75 and
    // last 44997.5 gives 44999.75 > 44997.5, so the message says trunc(3.25) = 3 days. A gap of
    // exactly one day is not greater, so it gets the "less than 24 hours" message.
    if (now - 1 > lastBackup)
        return "Your last backup was taken " +
               IntToStr(static_cast<long long>(std::trunc(now - lastBackup))) + " days ago at " +
               DateTimeToStr(lastBackup) +
               ".\r\n\r\nIf you need to restore you will lose any changes you have made since then and will "
               "not "
               "be able to recover them.\r\n\r\nDo you wish to take a backup now?\r\n\r\nSelect Yes to take "
               "a "
               "backup now (strongly recommended).\r\nSelect No to continue with the existing backup at your "
               "own risk.";
    return "Your last backup was taken less than 24 hours ago at " + DateTimeToStr(lastBackup) +
           ".\r\n\r\nIf you need to restore you will lose any changes you have made since then.\r\n\r\nDo "
           "you "
           "wish to take a backup now?\r\n\r\nSelect Yes to take a backup now (recommended).\r\nSelect No to "
           "continue with the existing backup.";
}

bool DecideBackup(TVexholmADOConnection& connection, bool noBackup, ui::IUtilityWindow& messages,
                  TErrorLevelWriter& log, TTaxModule& module)
{
    // The script's NoBackup directive skips every request and lets the script run.
    if (noBackup) {
        log.Log(0, "Skipping automatic backup operation as per script.", InfoLevel);
        return true;
    }
    TBackupRequests requests(messages, log, module);

    requests.Log(FirstQuestion);
    if (AskYesNo(FirstQuestion) == ui::mrYes) {
        if (const auto goOn = requests.TakeBackup()) return *goOn;
    } else {
        requests.Declined("first");
    }

    // Looked up whether the first round was declined or ended in "continue without".
    const TDateTime lastBackup = requests.LastUsableBackup(connection);
    const std::string second = SecondBackupQuestion(lastBackup, Now());
    requests.Log(second);
    // Any answer other than Yes or No counts as Cancel and stops the run.
    switch (AskYesNoCancel(second)) {
    case ui::mrYes: {
        if (const auto goOn = requests.TakeBackup()) return *goOn;
        break;
    }
    case ui::mrNo:
        requests.Declined("second");
        break;
    default:
        requests.Say(CancelledLine);
        return false;
    }

    for (;;) {
        switch (TCustomConfirmBackupDialog::Execute(messages, log, lastBackup)) {
        case ui::mrYes: {
            if (const auto goOn = requests.TakeBackup()) return *goOn;
            break;
        }
        case ui::mrNo:
            requests.Declined("third");
            // Declining the third request is the only way the person can go on without a backup.
            return true;
        default:
            requests.Say(CancelledLine);
            requests.Say(
                "If it is not possible to take a backup, you may choose to run the utility without a "
                "backup at your own risk.");
            messages.AddMessage("\r\n\r\nClick Run to start again, or click Close to exit.");
            // Run is enabled again so the person can start over from the first request.
            messages.SetButtonEnabled(ui::TWindowButton::btnUpdate, true);
            return false;
        }
    }
}

} // namespace tarnwick
