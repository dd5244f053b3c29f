/*
 * Carries out one run of the update. RunSequence disables the buttons and runs the checks in
 * order; each failing check shows its own warning box. Only when all pass does it write the report
 * header, run the backup decision and the script, and then write the footer in every case. Errors
 * from the steps are shown in the message area and logged, while an error from that reporting
 * itself is held and rethrown after the footer.
 */
#include "app/RunSequence.h"

#include "app/CommonDialogs.h"
#include "app/VersionRequirements.h"
#include "db/TaxLogins.h"
#include "db/TaxModule.h"
#include "diag/CrashReportHandOff.h"
#include "platform/core/Exceptions.h"
#include "platform/core/ScopeGuard.h"
#include "platform/ui/ScopedCursor.h"
#include "suite/AppInfo.h"
#include "suite/DisplayVersion.h"
#include "suite/SuiteEnvironment.h"
#include "suite/TaxSuiteStatus.h"
#include "suite/ToolGate.h"
#include "suite/ToolInUseLock.h"
#include "suite/ToolRunStatus.h"

namespace tarnwick {

namespace {

// The level handed to the log with each run error.
constexpr unsigned char ErrorLevel = 4;

constexpr const char* UnsupportedDataMessage =
    "This utility does not support the version of the data installed.";
constexpr const char* CompatibleUtilityText =
    "Check the Vexholm website or contact us for a utility that is compatible with the installed version of "
    "Vexholm Taxation.\r\n\r\nClick OK to exit.";

bool OnTheServer()
{
    const TTaxSuiteStatus* status = GetSuiteStatus();
    // The computer names are compared without regard to letter case.
    if (SameText(status ? status->ComputerName : std::string(), GetServerMachineName())) return true;
    ShowWarningBox(
        "You must run this utility on the server.\r\n\r\nPlease contact your system administrator.");
    return false;
}

bool DataVersionSupported(const TRunChecks& checks)
{
    TToolRunStatus status(GetAppFileVersion());
    // Warns only when the run status asks for a data check and its message is exactly the
    // unsupported-data text; any other result lets the run go on.
    if (status.Check() != arCheckData || status.StatusMessage != UnsupportedDataMessage) return true;
    // The script's friendly restriction names the product when it has one; otherwise the display
    // version is named.
    const std::string product = !checks.FriendlyRestriction.empty()
                                    ? checks.FriendlyRestriction
                                    : "Vexholm Taxation " + GetDisplayVersion();
    ShowWarningBox("You do not have " + product + " installed.\r\n\r\n" + CompatibleUtilityText);
    return false;
}

bool NobodyInTheSuite(const TRunChecks& checks)
{
    // FixesBroken takes the special gate and skips the user check; otherwise the ordinary gate
    // runs only when the script left user checks on.
    if (checks.FixesBroken) return RunSpecialToolGate(false, true);
    if (checks.CheckUsers) return RunToolGate(true);
    return true;
}

bool NotLaterThanTheScript(const TRunChecks& checks)
{
    // A script without a full version sets no upper limit.
    if (checks.FullVersion.empty() || !LaterThanTheScript(checks.FullVersion, InstalledFullVersion()))
        return true;
    ShowWarningBox("You have a later version of Vexholm Taxation installed than this tool is for.\r\n\r\n" +
                   std::string(CompatibleUtilityText));
    return false;
}

bool ARestrictedVersionInstalled(const TRunChecks& checks)
{
    // An empty restriction admits any installed version.
    if (checks.RestrictedVersions.empty() ||
        RestrictionAdmits(checks.RestrictedVersions, checks.FullVersion, InstalledFullVersion()))
        return true;
    const std::string compatible =
        checks.FriendlyRestriction.empty()
            ? std::string()
            : "Compatible versions are " + checks.FriendlyRestriction + ".\r\n\r\n";
    ShowWarningBox(
        "You do not have a compatible version of Vexholm Taxation installed for this tool.\r\n\r\n" +
        compatible + CompatibleUtilityText);
    return false;
}

bool ChecksPass(const TRunChecks& checks)
{
    // Checked first and alone. The && chain then stops at the first failing check, so each failure
    // shows one box and the later checks do not run.
    if (!OnTheServer()) return false;
    return DataVersionSupported(checks) && NobodyInTheSuite(checks) && NotLaterThanTheScript(checks) &&
           ARestrictedVersionInstalled(checks);
}

void BackupThenScript(const TRunSteps& steps)
{
    TVexholmADOConnection connection;
    connection.SetConnectionString(
        GetTaxModule().ConnectionStringFor("master", TaxAdminUser, TaxAdminPassword));
    // Only a declined backup releases the tool lock here; when the script runs, the lock is not
    // released in this function.
    if (steps.DecideBackup(connection))
        steps.RunScript();
    else
        ReleaseToolLock();
}

void ReportRunError(ui::IUtilityWindow& window, TErrorLevelWriter& log)
{
    // Called inside a catch handler, so both the report and MessageOf see the error being handled.
    ReportCurrentException(false);
    const std::string message = MessageOf(std::current_exception());
    // Cleared so the error lines stand alone in the message area.
    window.ClearMessages();
    window.AddMessage("An error occurred while running the utility.");
    window.AddMessage(message);
    log.Log(0, message, ErrorLevel);
}

} // namespace

void RunSequence(const TRunChecks& checks, const TRunSteps& steps, ui::IUtilityWindow& window,
                 TErrorLevelWriter& log)
{
    window.SetButtonEnabled(ui::TWindowButton::btnUpdate, false);
    window.SetButtonEnabled(ui::TWindowButton::btnClose, false);
    const ui::TScopedCursor hourGlass(ui::TCursor::crHourGlass);
    // Close comes back on every exit, a failed check or a rethrown error included; Run is not
    // re-enabled here.
    const ScopeGuard closeAgain([&window] { window.SetButtonEnabled(ui::TWindowButton::btnClose, true); });

    window.ClearMessages();
    window.AddMessage(checks.CheckUsers
                          ? "Checking software version and whether any users are in the software..."
                          : "Checking software version...");
    window.AddMessage("");
    window.RepaintMessages();

    if (!ChecksPass(checks)) {
        window.AddMessage(ChecksFailedLine);
        return;
    }
    log.WriteReportHeader();
    // The footer closes the report however the steps end.
    std::exception_ptr failure;
    // The inner handler turns a step's error into messages and a log line. The outer one catches
    // only what ReportRunError itself throws, so the footer is still written before that error is
    // rethrown.
    try {
        try {
            BackupThenScript(steps);
        } catch (...) {
            ReportRunError(window, log);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    log.WriteReportFooter();
    if (failure) std::rethrow_exception(failure);
}

} // namespace tarnwick
