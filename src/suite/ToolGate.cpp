/*
 * Runs the gate a suite tool passes before it starts. The gate builds a run-status checker, runs
 * Check, and acts on each verdict with a message box, the installation checker, a question about
 * users or the tool lock. RunToolGate and RunSpecialToolGate share the RunGate loop and the common
 * verdict handling. They differ on failed logins, failed updates, data checks and installs in
 * progress. A CheckAgain step runs Check again on the same checker; any other step ends the loop
 * with its Boolean, and a false result can end the program.
 */
#include "suite/ToolGate.h"

#include "app/CommonDialogs.h"
#include "backup/SiblingPrograms.h"
#include "diag/CrashReportHandOff.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/ui/Toolkit.h"
#include "suite/AppInfo.h"
#include "suite/DisplayVersion.h"
#include "suite/ProgramLauncher.h"
#include "suite/RunStatusResult.h"
#include "suite/ToolInUseLock.h"
#include "suite/ToolRunStatus.h"

#include <functional>
#include <memory>
#include <optional>

namespace tarnwick {

namespace {

constexpr const char* ContactLine = "Please contact Vexholm Customer Services on 0100 000 0000. ";
constexpr const char* Undetermined = "Unable to determine application status.\r\n";

constexpr const char* MasterDataFaulty =
    "This installation of Vexholm Taxation is faulty.\r\n\r\nThere are problems with the master data "
    "area.\r\nVexholm Taxation will not function in this state.\r\n\r\nThe Vexholm Installation Checker will "
    "now run.";
constexpr const char* InstallationIncomplete =
    "The installation of Vexholm Taxation did not complete.\r\nVexholm Taxation will not function in this "
    "state.\r\n\r\nThe Vexholm Installation Checker will now run.";
constexpr const char* InstallationInProgress =
    "The installation of Vexholm Taxation is still in progress.\r\nPlease try again later.";
constexpr const char* UsersPattern =
    "The following users are currently in Vexholm Taxation.\r\n\r\n%s\r\nBefore running this tool, please "
    "ensure all users are logged out of all Vexholm Taxation applications.\r\n\r\nThen select Yes to try "
    "again or No to exit.";
constexpr const char* DirectConnectionsPattern =
    "Vexholm Client Desk is currently accessing Vexholm Taxation on the following workstations:\r\n\r\n%s\r\n"
    "Before running this tool, please make sure all users close Vexholm Client Desk.\r\n\r\nThen select Yes "
    "to try again or No to exit.";
constexpr const char* UnsupportedData = "This utility does not support the version of the data installed.";

// What the flow does after one verdict: nothing while it checks again, else its result.
using TGateStep = std::optional<bool>;
// An empty optional: RunGate keeps looping while the step holds no value.
constexpr TGateStep CheckAgain = std::nullopt;

std::string FaultyText(const TToolRunStatus& status)
{
    return "This installation of Vexholm Taxation is faulty.\r\n\r\n" + status.StatusMessage + "\r\n\r\n" +
           ContactLine;
}

std::string UndeterminedText(TRunStatusResult r, const TToolRunStatus& status)
{
    // The verdict's name, such as "(arIgnore)", tells apart the verdicts that had no handling of
    // their own.
    return std::string(Undetermined) + "Please contact Vexholm Customer Services on 0100 000 0000.  (" +
           RunStatusResultName(r) + ")\r\n\r\n" + status.StatusMessage;
}

// A users question: Yes checks again, No stops the flow.
TGateStep AskAboutUsers(const char* pattern, const TToolRunStatus& status)
{
    // The checker's UsersText fills the list; any answer other than Yes ends the flow with false.
    if (AskYesNo(Format(pattern, {status.UsersText})) == ui::mrYes) return CheckAgain;
    return false;
}

std::string UnsupportedVersionText()
{
    return "You do not have Vexholm Taxation " + GetDisplayVersion() +
           " installed.\r\n\r\nCheck the Vexholm website or contact us for a utility that is compatible with "
           "the installed version of Vexholm Taxation.\r\n\r\nClick OK to exit.";
}

// The verdicts both flows answer alike: a box for the failure, or the users question.
TGateStep ActOnCommonVerdict(TRunStatusResult r, TToolRunStatus& status)
{
    // Verdicts the caller did not handle, arIgnore and arUnknown among them, fall to the error box
    // with the verdict's name.
    switch (r) {
    case arSQLFailConnect:
        ShowErrorBox(status.StatusMessage);
        return false;
    case arFail:
        ShowWarningBox(FaultyText(status));
        return false;
    case arInstallInProgress:
        ShowWarningBox(InstallationInProgress);
        return false;
    case arToolInUse:
        ShowInfoBox(status.StatusMessage + "\r\nPlease try again later.");
        return false;
    case arSuiteInUse:
        return AskAboutUsers(UsersPattern, status);
    case arKltAccessingTax:
        return AskAboutUsers(DirectConnectionsPattern, status);
    default:
        ShowErrorBox(UndeterminedText(r, status));
        return false;
    }
}

TGateStep ActOnToolVerdict(TRunStatusResult r, TToolRunStatus& status, bool exitOnFailure)
{
    switch (r) {
    case arSQLFailLogin:
        ShowWarningBox(MasterDataFaulty);
        RunInstallationChecker(ServerSwitch);
        return false;
    case arUpdateFailed:
        ShowWarningBox(InstallationIncomplete);
        RunInstallationChecker(ServerSwitch);
        return false;
    case arCheckData:
        // This is an exact text match with UnsupportedData; only that reason shows the
        // unsupported-version box without running the installation checker.
        if (status.StatusMessage == UnsupportedData) {
            ShowWarningBox(UnsupportedVersionText());
        } else {
            ShowWarningBox(status.StatusMessage + " " + MasterDataFaulty);
            RunInstallationChecker(ServerSwitch);
        }
        return false;
    case arRun:
        // The result of taking the tool lock becomes the flow's result.
        return AcquireToolLock(exitOnFailure);
    default:
        return ActOnCommonVerdict(r, status);
    }
}

TGateStep ActOnSpecialToolVerdict(TRunStatusResult r, TToolRunStatus& status, bool allowDuringInstallation,
                                  bool exitOnFailure)
{
    switch (r) {
    case arSQLFailLogin:
        // After a failed login the user can still start the tool; No ends the flow with false.
        if (AskYesNo(status.StatusMessage + "\r\n\r\nDo you wish to start this tool?") != ui::mrYes)
            return false;
        return AcquireToolLock(exitOnFailure);
    // A failed update does not stop a special tool.
    case arUpdateFailed:
    case arRun:
        return AcquireToolLock(exitOnFailure);
    case arInstallInProgress:
        // Without allowDuringInstallation, an install in progress falls through to the common
        // warning box.
        if (allowDuringInstallation) return AcquireToolLock(exitOnFailure);
        break;
    default:
        break;
    }
    return ActOnCommonVerdict(r, status);
}

// The frame both flows share: check until a verdict settles the flow; an error is reported
// and fails it; a failing flow may end the program.
bool RunGate(const std::function<std::unique_ptr<TToolRunStatus>()>& makeStatus,
             const std::function<TGateStep(TRunStatusResult, TToolRunStatus&)>& act, bool exitOnFailure)
{
    bool result = false;
    try {
        // The checker is made inside the try, so an error in building it is reported like any
        // other.
        std::unique_ptr<TToolRunStatus> status = makeStatus();
        TGateStep step = CheckAgain;
        while (!step) step = act(status->Check(), *status);
        result = *step;
        // The checker is released before a possible Terminate below.
        status.reset();
    } catch (...) {
        ReportCurrentException(false);
        ShowErrorBox(std::string(Undetermined) + ContactLine + "\r\n\r\n" +
                     MessageOf(std::current_exception()));
        result = false;
    }
    // Only a false result, errors included, ends the program, and only when exitOnFailure is set.
    if (exitOnFailure && !result) ui::Toolkit().Terminate();
    return result;
}

} // namespace

bool RunToolGate(bool exitOnFailure)
{
    // The plain gate checks with TToolRunStatus.
    return RunGate([] { return std::make_unique<TToolRunStatus>(GetAppFileVersion()); },
                   [exitOnFailure](TRunStatusResult r, TToolRunStatus& status) {
                       return ActOnToolVerdict(r, status, exitOnFailure);
                   },
                   exitOnFailure);
}

bool RunSpecialToolGate(bool allowDuringInstallation, bool exitOnFailure)
{
    return RunGate(
        []() -> std::unique_ptr<TToolRunStatus> {
            return std::make_unique<TSpecialToolRunStatus>(GetAppFileVersion());
        },
        [allowDuringInstallation, exitOnFailure](TRunStatusResult r, TToolRunStatus& status) {
            return ActOnSpecialToolVerdict(r, status, allowDuringInstallation, exitOnFailure);
        },
        exitOnFailure);
}

} // namespace tarnwick
