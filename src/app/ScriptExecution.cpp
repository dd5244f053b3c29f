/*
 * Runs the update script after the directives have been scanned, and reports how the run went in
 * the utility window and in the log. RunScript wraps Execute so that any exception ends as a cut
 * message, which is shown in the window, logged at the error level and handed to the crash report.
 * Execute keeps a fixed order: it asks the prompts, closes the module's connections and sends the
 * SQL the way SendScript picks. It then runs the repairs and, for a full-version update, writes
 * the version record and takes a fresh backup.
 */
#include "app/ScriptExecution.h"

#include "app/DatasetBatches.h"
#include "app/QueryExport.h"
#include "backup/BackupActions.h"
#include "backup/BackupExecution.h"
#include "backup/BackupRestoreInfo.h"
#include "db/TaxLogins.h"
#include "db/VexholmADOConnection.h"
#include "diag/CrashReportHandOff.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/os/FileService.h"
#include "platform/ui/ScopedCursor.h"
#include "repair/RepairOperations.h"
#include "suite/SuiteEnvironment.h"

namespace tarnwick {

namespace {

constexpr int WholeScriptTimeoutSeconds = 600;
// CutErrorMessage cuts messages at this length. Its CR search starts at index 255, which is the
// 256th character.
constexpr std::size_t ErrorCutLength = 256;
// These are the levels passed to log.Log: InfoLevel for progress lines and ErrorLevel for the
// failure message.
constexpr unsigned char InfoLevel = 2;
constexpr unsigned char ErrorLevel = 4;

// Clears the progress lines first, so the window ends on the failure alone, with the message
// framed by the error line above and below.
void ShowFailure(ui::IUtilityWindow& messages, const std::string& message)
{
    messages.ClearMessages();
    messages.AddMessage(std::string(ScriptErrorLine) + std::string(CRLF));
    messages.AddMessage(message + std::string(CRLF));
    messages.AddMessage("-------------------------------------.\r\n");
    messages.AddMessage(std::string(ScriptErrorLine) + std::string(CRLF));
    messages.AddMessage("\r\nPlease contact Vexholm Customer Services on 0100 000 0000. ");
}

// After a full-version update the suite's backups start again from the new version; how the
// backup went does not change the run's outcome.
void TakeUpdatedBackup(ui::IUtilityWindow& messages, TErrorLevelWriter& log, TTaxModule& module)
{
    TBackupRestoreInfo history(module.MasterCon);
    constexpr std::string_view line = "Taking an updated backup following script completion.";
    messages.AddMessage(line);
    log.Log(0, line, InfoLevel);
    RunBackup(messages, log, module, history, baPostInstall);
}

// The first way of running that applies.
void SendScript(const TScriptExecution& run, TTaxModule& module)
{
    // Export is checked first, so it wins over [NOQUERY] and over per-dataset runs when several
    // are set. Each branch returns, so only one way of sending runs.
    if (run.SaveResultsToFile) return ExportQueryToFile(run.ScriptLines, module);
    if (run.NoQuery) return;
    if (run.RunAgainstDatasets) return RunAgainstDatasetBatches(run.ScriptLines, run.DatasetIds, module);
    RunWholeScript(run.ScriptLines, module);
}

void Execute(TScriptExecution& run, ui::IUtilityWindow& messages, TErrorLevelWriter& log, TTaxModule& module)
{
    // The prompts are asked first, on the script's lines, before the connections close and before
    // any SQL is sent.
    AskPrompts(run.Prompts, run.ScriptLines);
    messages.AddMessage("Running Script...");
    messages.AddMessage("");
    messages.RepaintMessages();
    log.Log(0, "Running Script... " + DateTimeToStr(Now()), InfoLevel);
    CloseModuleConnections(module);
    SendScript(run, module);
    // The repairs come after the script's SQL, and they run even when [NOQUERY] sent nothing.
    RunRepairOperations(run.ScriptLines, messages, log, module);
    // The version record is written only after the SQL and the repairs have returned without
    // throwing.
    if (!run.FullVersion.empty()) {
        WriteVersionRecord(run.FullVersion);
        TakeUpdatedBackup(messages, log, module);
    }

    messages.AddMessage("");
    messages.AddMessage(ScriptCompletedLine);
    messages.SetButtonCaption(ui::TWindowButton::btnClose, "Finish");
}

} // namespace

// An exception from Execute stops the run where it was, so every later step is skipped, including
// the version record and the backup.
void RunScript(TScriptExecution run, ui::IUtilityWindow& messages, TErrorLevelWriter& log, TTaxModule& module)
{
    std::string shown;
    try {
        Execute(run, messages, log, module);
        // Success returns from inside the try, so the lines after the handlers form the failure
        // path alone.
        return;
    } catch (Exception& error) {
        // The cut message is the error's from here on, for the crash report too.
        error.SetMessage(CutErrorMessage(error.Message()));
        shown = error.Message();
        ReportCurrentException(false);
    } catch (...) {
        // This handles exceptions not derived from Exception. Their text comes through MessageOf
        // and is cut, but only the shown copy changes.
        shown = CutErrorMessage(MessageOf(std::current_exception()));
        ReportCurrentException(false);
    }
    ShowFailure(messages, shown);
    log.Log(0, shown, ErrorLevel);
}

std::string WholeScriptText(const TStringList& scriptLines)
{
    return ReplaceAll(LinesText(scriptLines), "\xC2", "");
}

void RunWholeScript(const TStringList& scriptLines, const TTaxModule& module)
{
    // The hourglass cursor is held for the life of this call and is restored on return or on a
    // throw.
    const ui::TScopedCursor hourGlass(ui::TCursor::crHourGlass);
    TVexholmADOConnection connection;
    connection.SetConnectionString(module.ConnectionStringFor("master", TaxHardUser, TaxHardPassword));
    connection.CommandTimeout = WholeScriptTimeoutSeconds;
    connection.ExecSQL(WholeScriptText(scriptLines));
}

std::string VersionRecordPath()
{
    return "\\\\" + GetServerMachineName() + "\\VexholmSuiteAutoUpdate$\\Tax\\Version.inf";
}

void WriteVersionRecord(std::string_view fullVersion)
{
    os::Files().WriteText(VersionRecordPath(),
                          "CurrentVersion=" + std::string(fullVersion) + ";Vexholm Taxation\r\n");
}

// Example: a 300-character message with CR LF at indexes 260 and 261 gives its first 262
// characters. A 100-character message has no index 255, so the search finds nothing and substr
// returns the whole message. A CR as the last character gives the text up to and including it,
// since substr stops at the end.
std::string CutErrorMessage(std::string_view message)
{
    const std::size_t cr = message.find('\r', ErrorCutLength - 1);
    if (cr != std::string_view::npos) return std::string(message.substr(0, cr + 2));
    return std::string(message.substr(0, ErrorCutLength));
}

} // namespace tarnwick
