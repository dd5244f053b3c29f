/*
 * Decides whether a suite tool may run, through a fixed chain of checks; each check can stop the
 * chain with a verdict and leave its reason in StatusMessage. Check first calls
 * TestServerConnection, which tests master and then TaxMaster through wait-connect windows and
 * turns every error into a verdict. The later checks cover the share folder, the install and tool
 * locks, the MasterSettings flags and versions, the read-only and securities databases, and the
 * program's registered file version. RepairsBrokenInstallation lets a derived checker skip the
 * TaxMaster test and accept an unreadable DataBeta flag.
 */
#include "suite/RunStatus.h"

#include "app/VersionCompare.h"
#include "backup/SiblingPrograms.h"
#include "db/SQLWarning.h"
#include "db/TaxDatabases.h"
#include "db/TaxLogins.h"
#include "db/TaxModule.h"
#include "db/WaitConnect.h"
#include "diag/CrashReportHandOff.h"
#include "platform/core/BoolText.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Strings.h"
#include "platform/os/CommandLine.h"
#include "platform/os/FileService.h"
#include "platform/os/Process.h"
#include "suite/FolderAccess.h"
#include "suite/SuiteEnvironment.h"
#include "suite/TaxSuiteStatus.h"
#include "suite/ToolInUseLock.h"
#include "suite/VersionResource.h"

namespace tarnwick {

namespace {

constexpr const char* NotApplicable = "Unknown / Not Applicable";
constexpr int PreReleaseFlag = 0;
constexpr int OriginalFilenameKey = 5;

std::string ShareDir()
{
    const TTaxSuiteStatus* status = GetSuiteStatus();
    // The result is empty without a suite status, and Check then reports that the share cannot be
    // determined.
    return status ? status->ShareDir : std::string();
}

// The running program's file name without its folder.
std::string ProgramName()
{
    const std::string file = os::ProgramFileName();
    // With no separator, find_last_of gives npos, and npos + 1 wraps to 0, so a bare name comes
    // back whole; "C:\Tax\Tool.exe" gives "Tool.exe".
    return file.substr(file.find_last_of("/\\") + 1);
}

bool ExemptFromVersionRegistration()
{
    // This uses the original file name from the version resource, not the name the file has now.
    const std::string original = GetVersionInfoText(os::ProgramFileName(), OriginalFilenameKey);
    for (std::string_view exempt : ExemptPrograms)
        if (SameText(original, exempt)) return true;
    return false;
}

bool DatabaseMissing(const std::string& name)
{
    // The N prefix makes the name compare as Unicode text.
    return !GetTaxModule().MasterCon.HasRows("SELECT name FROM master.dbo.sysdatabases WHERE name=N" +
                                             QuotedStr(name));
}

} // namespace

TRunStatus::TRunStatus(std::string appVersion) : AppVersion(std::move(appVersion)) {}

TRunStatus::~TRunStatus() = default;

TRunStatusResult TRunStatus::Check()
{
    // It is reset first, so a verdict without a reason of its own does not show the previous
    // call's reason.
    StatusMessage = NotApplicable;
    // Any verdict other than arUnknown ends the check; arUnknown means the tests passed or were
    // skipped.
    if (const TRunStatusResult r = TestServerConnection(); r != arUnknown) return r;

    const std::string share = ShareDir();
    if (share.empty()) {
        StatusMessage = "The Vexholm Taxation share area cannot be determined.";
        return arFail;
    }
    if (!os::Files().DirectoryExists(share)) {
        StatusMessage =
            "The data files are not accessible.  Please ensure this workstation has full access to "
            "the master data directory.";
        return arFail;
    }
    // The install and tool locks are checked before any MasterSettings value is read.
    if (InstallInProgress()) return arInstallInProgress;
    if (ToolInUse()) {
        StatusMessage = ToolInUseMessage();
        return arToolInUse;
    }
    // A false UpdateComplete gives arUpdateFailed, and StatusMessage keeps the not-applicable
    // text.
    if (!Settings.GetBool("UpdateComplete")) return arUpdateFailed;
    // Both the data's version and its DataBeta flag must agree with the program; DataBetaMismatch
    // can raise here.
    if (CompareVersions(Settings.GetValue("Version"), AppVersion, 3) != 0 || DataBetaMismatch() != 0) {
        StatusMessage =
            "The application files do not support the version of the data installed, a workstation "
            "update may be needed.";
        return arCheckData;
    }
    // A non-zero result indexes FolderAccessReasons; at() raises std::out_of_range for a code
    // outside the table.
    if (const int access = TestFolderAccess(share); access != 0) {
        StatusMessage = "The application does not have full access to the share folder [" +
                        std::string(FolderAccessReasons.at(static_cast<std::size_t>(access)).Text) +
                        "]\r\nReason: " + LastAccessFailure();
        return arShareAccess;
    }
    // Each database must be present before its version settings are read below.
    for (const char* database : {TaxReadOnlyDatabase, TaxSecuritiesDatabase}) {
        if (DatabaseMissing(database)) {
            StatusMessage = "The " + std::string(database) + " database is missing.";
            return arCheckData;
        }
    }
    {
        TTaxReadOnlyBasicNameValueSettings readOnly;
        TTaxSecuritiesBasicNameValueSettings securities;
        // The versions recorded in TaxMaster must match those the two databases report.
        if (readOnly.GetValue("TaxReadOnlyVersion") != Settings.GetValue("TaxReadOnlyVersion")) {
            StatusMessage = "The TaxReadOnly database is not of the expected version.";
            return arCheckData;
        }
        if (securities.GetValue("LastUpdated") != Settings.GetValue("SecuritiesLastUpdated")) {
            StatusMessage = "The TaxSecurities database is not of the expected version.";
            return arCheckData;
        }
    }
    const std::string program = ProgramName();
    const std::string expected = GetTaxModule().MasterCon.GetScalarString(
        "SELECT FileVersion FROM ApplicationVersions WHERE FileName=" + QuotedStr(program));
    if (CompareVersions(expected, AppVersion, 6) == 0) return arRun;
    // An exempt program runs even when ApplicationVersions lists another version for it, or none.
    if (ExemptFromVersionRegistration()) return arRun;
    StatusMessage = "This application is of an incorrect version.\r\nFound " + AppVersion + " but expected " +
                    expected + " for " + program;
    return arFail;
}

TRunStatusResult TRunStatus::TestServerConnection()
{
    // An automation server tests nothing, and arUnknown lets Check go on.
    if (os::StartedAsAutomationServer()) return arUnknown;
    TRunStatusResult r = arUnknown;
    std::string server;
    try {
        server = GetDataSource();
        // An empty data source is tried as localhost.
        if (server.empty()) server = "localhost";
        {
            TfrmWaitConnect test;
            if (!test.TestConnect(server, MasterDatabase, TaxSoftUser, TaxSoftPassword, false)) {
                // An unresponsive server, or a failure reason that mentions "paused", gives
                // arIgnore; any other failed login gives arSQLFailLogin.
                r = !test.Responsive() || test.FailReason().find("paused") != std::string::npos
                        ? arIgnore
                        : arSQLFailLogin;
                StatusMessage =
                    "Failed to connect to server - " + server + ":master\r\n\r\n" + test.FailReason();
                ShowSQLWarning(StatusMessage);
            }
        }
        // TaxMaster is tested only after master passed, and never for a repair tool; a connection
        // whose flags fail gives arCheckData with that flag's message.
        if (r == arUnknown && !RepairsBrokenInstallation()) {
            TfrmWaitConnect test;
            if (test.TestConnect(server, TaxMasterDatabase, TaxSoftUser, TaxSoftPassword, false)) {
                if (!MasterFlagsOK()) r = arCheckData;
            } else {
                r = arIgnore;
                StatusMessage = std::string(NotApplicable) + " - " + server + ":" + TaxMasterDatabase +
                                "\r\n\r\n" + test.FailReason();
                ShowSQLWarning(StatusMessage);
            }
        }
    } catch (...) {
        // Every error in either test ends here as arIgnore with its message, so the method returns
        // a verdict instead of raising.
        ReportCurrentException(false);
        r = arIgnore;
        StatusMessage = server + ":" + TaxMasterDatabase + " - SQL data server is not accessible\r\n\r\n(" +
                        MessageOf(std::current_exception()) + ")";
        ShowSQLWarning(StatusMessage);
    }
    return r;
}

bool TRunStatus::MasterFlagsOK()
{
    struct TFlag {
        const char* Name;
        const char* Failure;
    };
    for (const TFlag flag :
         {TFlag{"TableStructureOK", "One or more table structures were previously marked as "
                                    "incorrect."},
          TFlag{"RestoreOK", "Restore from a backup failed to complete."}}) {
        // An absent flag passes; StrToBool raises on a value that is not a Boolean.
        if (!Settings.ValueExists(flag.Name)) continue;
        if (StrToBool(Settings.GetValue(flag.Name))) continue;
        StatusMessage = flag.Failure;
        return false;
    }
    return true;
}

int TRunStatus::DataBetaMismatch()
{
    bool dataBeta = false;
    try {
        dataBeta = Settings.GetBool("DataBeta");
    } catch (...) {
        // Only a repair tool reports an unreadable flag and treats it as agreement; any other
        // checker passes the error on.
        if (!RepairsBrokenInstallation()) throw;
        ReportCurrentException(false);
        return 0;
    }
    const bool programBeta = HasFileFlag(PreReleaseFlag);
    if (dataBeta == programBeta) return 0;
    return dataBeta ? 2 : 1;
}

} // namespace tarnwick
