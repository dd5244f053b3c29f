/*
 * Drives one backup by the suite's backup program and returns its outcome. Each pass checks that
 * the backup folder exists on the SQL Server machine and has enough free space. If not, it asks
 * whether to try again. Otherwise it closes the module's connections, releases the tool lock, runs
 * the backup program and waits for it. After a success the tool gate is run again. After a failure
 * the reason is read from the backup history, and Yes or No also runs the Installation Checker.
 * The outcome starts as boStop; answering No switches it to boContinueWithout, and only a success
 * followed by a passing gate gives boTaken.
 */
#include "backup/BackupExecution.h"

#include "app/CommonDialogs.h"
#include "app/TextHelpers.h"
#include "backup/BackupActions.h"
#include "backup/SQLServerInfo.h"
#include "backup/SiblingPrograms.h"
#include "suite/ProgramLauncher.h"
#include "suite/TaxSuiteStatus.h"
#include "suite/ToolGate.h"
#include "suite/ToolInUseLock.h"

namespace tarnwick {

namespace {

// A margin added to the total database size; for example, 1200 MB of databases needs 1700 MB free.
constexpr long long SpareMB = 500;

constexpr const char* TryAgainTail = "Do you wish to try running a backup now?";

// The message area and the log of one call, and its questions.
class TBackupConversation {
public:
    TBackupConversation(ui::IUtilityWindow& messages, TErrorLevelWriter& log) : messages_(messages), log_(log)
    {
    }

    void Say(std::string_view text, unsigned char level = Info)
    {
        messages_.AddMessage(text);
        log_.Log(0, text, level);
    }
    void Log(std::string_view text, unsigned char level = Info) { log_.Log(0, text, level); }
    TModalResult Ask(const std::string& question)
    {
        log_.Log(0, question, Info);
        return AskYesNoCancel(question);
    }

    // Log levels: Info is the default, Error marks failures.
    static constexpr unsigned char Info = 2;
    static constexpr unsigned char Error = 4;

private:
    ui::IUtilityWindow& messages_;
    TErrorLevelWriter& log_;
};

// The suite's programs must find no session of this program open on the server.
std::string SuiteFolder(std::string TTaxSuiteStatus::*folder)
{
    const TTaxSuiteStatus* status = GetSuiteStatus();
    // The member pointer selects which folder to read. With no suite status it is empty, so the
    // command starts with the bare file name.
    return status ? status->*folder : std::string();
}

std::string BackupProgramCommand(int action)
{
    // The program path is quoted so that folders with spaces survive. .at throws std::out_of_range
    // for an action outside 0..8, and actions whose switch is empty leave only a trailing space.
    return "\"" + SuiteFolder(&TTaxSuiteStatus::ProgramsDir) + std::string(BackupProgramFile) + "\" " +
           std::string(BackupActions.at(static_cast<std::size_t>(action)).CommandSwitch);
}

std::string InstallCheckerCommand()
{
    // The checker lives one folder above ToolsDir.
    return "\"" + SuiteFolder(&TTaxSuiteStatus::ToolsDir) + "..\\" + std::string(InstallCheckerFile) + "\" " +
           std::string(InstallCheckerSwitches[UpgradeSwitch].Switch);
}

std::string MissingFolderQuestion(const std::string& folder, const std::string& serverName)
{
    return "The currently selected backup directory is missing or not accessible on the machine on which the "
           "SQL server is located.\r\n\r\nBackup directory: " +
           folder + "\r\nSQL server machine name: " + serverName +
           "\r\n\r\nPlease check that this directory exists and has appropriate permissions.\r\n\r\n" +
           TryAgainTail +
           "\r\n\r\nSelect Yes to perform the backup (recommended).\r\nSelect No to continue without taking "
           "a "
           "backup.";
}

std::string NoSpaceQuestion(const std::string& folder, const std::string& serverName, long long freeMB,
                            long long requiredMB)
{
    return "There is not enough disk space for a backup on the machine on which the SQL server is "
           "located.\r\n\r\nBackup directory: " +
           folder + "\r\nSQL server machine name: " + serverName +
           "\r\nFree space available: " + FormatMegabytes(freeMB) +
           "\r\nMinimum space required: " + FormatMegabytes(requiredMB) +
           "\r\n\r\nIf you free sufficient disk space, you may be able to back up your data now.\r\n\r\n" +
           TryAgainTail +
           "\r\n\r\nSelect Yes after freeing disk space to perform the backup (recommended).\r\nSelect No to "
           "continue without taking a backup.";
}

std::string FailureQuestion(const std::string& reason, const std::string& folder,
                            const std::string& serverName)
{
    return "The backup has failed with the following error:\r\n\r\n\"" + reason +
           "\"\r\n\r\nBackup directory: " + folder + "\r\nSQL server machine name: " + serverName +
           "\r\n\r\nPlease review the guide for further information and instructions on how to "
           "proceed.\r\n\r\n"
           "If you have been able to resolve the issue do you wish to try running a backup now?\r\n\r\n"
           "Select Yes to run Installation Checker and try performing the backup again (recommended).\r\n"
           "Select No to run Installation Checker and continue without taking a backup.";
}

} // namespace

TBackupOutcome RunBackup(ui::IUtilityWindow& messages, TErrorLevelWriter& log, TTaxModule& module,
                         TBackupRestoreInfo& history, int action)
{
    TBackupConversation talk(messages, log);
    TSQLServerInfo server;
    TBackupRestoreDetails details;
    TBackupOutcome outcome = boStop;

    // The person's answer to a question with Yes as "try again": whether to try again.
    const auto decide = [&](TModalResult answer) {
        if (answer == ui::mrYes) {
            talk.Log("User chose Yes");
            return true;
        }
        if (answer == ui::mrNo) {
            talk.Log("User chose No");
            outcome = boContinueWithout;
        }
        return false;
    };
    // Starts the installation checker and waits for it; false (the run stopping) when it
    // cannot be started.
    const auto runInstallChecker = [&] {
        talk.Say("Running Installation Checker - please wait...");
        // The module's connections are closed before the checker starts, as they are before the
        // backup.
        CloseModuleConnections(module);
        if (RunProgramAndWait(InstallCheckerCommand(), smNormal, true, "")) return true;
        talk.Say(InstallCheckerFailedLine, TBackupConversation::Error);
        outcome = boStop;
        return false;
    };

    for (;;) {
        // Computed afresh on every pass, so a retry sees what the person has freed meanwhile.
        const long long requiredMB = history.GetTotalDatabaseSizeMB() + SpareMB;
        const long long freeMB =
            server.GetDriveFreeSpaceMB(history.Settings().GetBackupFolder().substr(0, 1));

        const std::string folder = history.Settings().GetBackupFolder();
        if (!server.DirectoryExists(folder)) {
            if (decide(talk.Ask(MissingFolderQuestion(folder, server.GetServerName())))) continue;
            break;
        }
        // For example, 1600 MB free against 1700 MB required asks the no-space question.
        if (freeMB < requiredMB) {
            if (decide(talk.Ask(NoSpaceQuestion(folder, server.GetServerName(), freeMB, requiredMB))))
                continue;
            break;
        }

        talk.Say("Taking a backup - please wait...");
        CloseModuleConnections(module);
        // The tool lock is released before the backup program starts.
        ReleaseToolLock();
        if (!RunProgramAndWait(BackupProgramCommand(action), smNormal, true, "")) {
            talk.Say(BackupNotStartedLine, TBackupConversation::Error);
            break;
        }
        // Only exit code 0 counts as success; any other code goes on to read the recorded failure.
        if (LastExitCode() == 0) {
            messages.AddMessage("Backup completed successfully.\r\n");
            talk.Log("Backup completed successfully.");
            // If the gate fails after a good backup, the outcome stays boStop.
            if (RunToolGate(false))
                outcome = boTaken;
            else
                talk.Say(GateAfterBackupFailedLine, TBackupConversation::Error);
            break;
        }
        talk.Say("Backup operation failed.", TBackupConversation::Error);

        // The failure reason is read from the history record of this same action.
        if (!history.ReadActionDetails(details, action)) {
            talk.Say(BackupReasonUnknownLine, TBackupConversation::Error);
            break;
        }
        const bool tryAgain = decide(
            talk.Ask(FailureQuestion(details.ErrMsg, history.Settings().GetBackupFolder(), details.Server)));
        // The outcome is still boStop here, so Cancel breaks without running the checker. No runs
        // the checker and then ends with "continue without", or with boStop if the checker cannot
        // start. Yes runs the checker and loops back.
        if (outcome == boStop && !tryAgain) break; // Cancel
        if (!runInstallChecker() || !tryAgain) break;
    }

    // Every stopped path ends with this message on screen and an error in the log.
    if (outcome == boStop) {
        messages.AddMessage(
            "You have chosen to cancel before the utility has completed.\r\nClick Close to exit.");
        talk.Log("You have chosen to cancel before the utility has completed.", TBackupConversation::Error);
    }
    return outcome;
}

} // namespace tarnwick
