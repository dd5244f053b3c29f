/*
 * Extends the base run-status check for maintenance tools. TToolRunStatus::Check tests the tool
 * lock first, then runs the base check, and only when that gives arCheckData or arRun does it go
 * on to users in the suite and then direct connections. Both users checks clear and refill the
 * shared UsersText, so after a check it holds the last list built. TSpecialToolRunStatus turns
 * arCheckData into arRun and lets the person decide when the users cannot be listed.
 */
#include "suite/ToolRunStatus.h"

#include "app/CommonDialogs.h"
#include "diag/CrashReportHandOff.h"
#include "platform/core/Exceptions.h"
#include "suite/ListAppsInUse.h"
#include "suite/TaxSuiteStatus.h"
#include "suite/ToolInUseLock.h"

namespace tarnwick {

namespace {

// Caps each list requested from TListAppsInUse.
constexpr int MaxListed = 10;

constexpr const char* WorkstationUpdateNeeded =
    "The application files do not support the version of the data installed, a workstation update may be "
    "needed.";

// Without a suite status or a share folder, both users checks report nobody.
bool ShareKnown()
{
    const TTaxSuiteStatus* status = GetSuiteStatus();
    return status && !status->ShareDir.empty();
}

} // namespace

TRunStatusResult TToolRunStatus::Check()
{
    if (ToolInUse()) {
        StatusMessage = ToolInUseMessage();
        return arToolInUse;
    }
    const TRunStatusResult r = TRunStatus::Check();
    // Every other verdict of the base check is final, and the users checks are skipped for it.
    if (r != arCheckData && r != arRun) return r;
    // The call is virtual, so for TSpecialToolRunStatus its asking version runs here.
    if (UsersInSuite()) return arSuiteInUse;
    if (DirectConnectionsInUse()) return arKltAccessingTax;
    // The base message is compared as text, and only that one message is replaced by the tool's
    // own wording.
    if (r == arCheckData && StatusMessage == WorkstationUpdateNeeded)
        StatusMessage = "This utility does not support the version of the data installed.";
    return r;
}

bool TToolRunStatus::UsersInSuite()
{
    UsersText.clear();
    if (!ShareKnown()) return false;
    UsersText = TListAppsInUse::ListAppsInUse(MaxListed);
    return !UsersText.empty();
}

bool TToolRunStatus::DirectConnectionsInUse()
{
    UsersText.clear();
    if (!ShareKnown()) return false;
    UsersText = TListAppsInUse::ListDirectConnections(MaxListed);
    return !UsersText.empty();
}

TRunStatusResult TSpecialToolRunStatus::Check()
{
    const TRunStatusResult r = TToolRunStatus::Check();
    return r == arCheckData ? arRun : r;
}

bool TSpecialToolRunStatus::UsersInSuite()
{
    try {
        return TToolRunStatus::UsersInSuite();
    } catch (...) {
        ReportCurrentException(false);
        const std::string message = MessageOf(std::current_exception());
        UsersText = message + "\r\n";
        // Returns true, which Check turns into arSuiteInUse, unless the person chooses Yes.
        // UsersText then holds the error message instead of a list.
        return AskYesNo("Unable to determine if users are in  Vexholm Taxation.\r\n\r\n" + message +
                        "\r\n\r\nChoose Yes to allow this tool to start, or No to exit.") != ui::mrYes;
    }
}

} // namespace tarnwick
