/*
 * Keeps this program's hold on the suite's tool lock and reads the lock files of other programs,
 * all through paths under the suite status's Locks folder. One function-local state holds the open
 * exclusive handle and the two paths: AcquireToolLock fills the lock path and handle,
 * WriteToolDetails fills the details path, and ReleaseToolLock closes the handle before it deletes
 * both files and clears the paths. When no suite status is available the folder part is empty, so
 * the names "Tool.use", "Tool.det" and "Install.use" are used bare.
 */
#include "suite/ToolInUseLock.h"

#include "app/CommonDialogs.h"
#include "backup/SiblingPrograms.h"
#include "diag/CrashReportHandOff.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Strings.h"
#include "platform/os/ExclusiveFile.h"
#include "platform/os/FileService.h"
#include "platform/ui/Toolkit.h"
#include "suite/AppInfo.h"
#include "suite/FileUtilities.h"
#include "suite/KQUserDetails.h"
#include "suite/ProgramLauncher.h"
#include "suite/TaxSuiteStatus.h"

#include <memory>

namespace tarnwick {

namespace {

// The paths are kept beside the handle so that release deletes the same files that were taken,
// even if the Locks folder reported by the suite status changes meanwhile.
struct TToolLockState {
    // Nothing before the first attempt, after a failed one and after a release.
    std::unique_ptr<os::IExclusiveFile> Handle;
    std::string LockPath;
    std::string DetailsPath;
};

TToolLockState& State()
{
    // One state for the whole process, made on first use.
    static TToolLockState state;
    return state;
}

// Failures to delete at release are ignored: once the handle is closed the file is stale,
// and the next tool's check removes it.
void DeleteQuietly(const std::string& path)
{
    try {
        DeleteFileIfPresent(path);
    } catch (const Exception&) {
        // Left for the next check.
    }
}

std::string LocksDir()
{
    const TTaxSuiteStatus* status = GetSuiteStatus();
    return status ? status->LocksDir : std::string();
}

} // namespace

bool InstallInProgress() { return os::Files().FileExists(LocksDir() + "Install.use"); }

bool ToolInUse()
{
    const std::string lock = LocksDir() + "Tool.use";
    // A file held exclusively by another program survives this delete, so its existence afterwards
    // means a live holder. A stale file left by an ended tool is removed here.
    os::Files().DeleteFile(lock);
    return os::Files().FileExists(lock);
}

std::string ToolInUseMessage()
{
    const std::string details = LocksDir() + "Tool.det";
    if (!os::Files().FileExists(details)) return "A Vexholm Taxation utility is currently in use.";
    return "The following utility is in use: \r\n\r\n" + LinesText(os::Files().ReadLines(details));
}

bool AcquireToolLock(bool exitOnFailure)
{
    TToolLockState& state = State();
    const std::string locks = LocksDir();
    state.LockPath = locks + "Tool.use";
    if (!os::Files().DirectoryExists(locks)) os::Files().ForceDirectories(locks);
    try {
        // On failure the assignment never happens, so Handle stays empty and ReleaseToolLock does
        // nothing. LockPath is already set by then.
        state.Handle = os::FileLocks().CreateExclusive(state.LockPath);
    } catch (const Exception&) {
        ShowWarningBox("Unable to initiate tool.\r\nThe Vexholm Installation Checker will now run.");
        RunInstallationChecker(WorkstationSwitch);
        return false;
    }
    return WriteToolDetails(exitOnFailure);
}

bool WriteToolDetails(bool exitOnFailure)
{
    TToolLockState& state = State();
    state.DetailsPath = LocksDir() + "Tool.det";
    // The old details are removed first, and the new ones are written only when that succeeds,
    // e.g. "Utility: <description>\r\nUser: <name>\r\nMachine: <computer>\r\n".
    if (DeleteFileIfPresent(state.DetailsPath)) {
        TKQUserDetails details;
        details.Fill();
        os::Files().WriteText(state.DetailsPath, "Utility: " + GetAppDescription() +
                                                     "\r\nUser: " + details.UserName +
                                                     "\r\nMachine: " + details.ComputerName + "\r\n");
        return true;
    }
    ReportCurrentException(false);
    const std::string problem = "The file '" + state.DetailsPath +
                                "' cannot be deleted.\r\n\r\nOne of the following has occurred:\r\n"
                                "  *  You have insufficient access rights to this area,\r\n"
                                "  *  The file is incorrectly locked.";
    if (exitOnFailure) {
        ShowErrorBox(problem + "\r\n\r\n" + GetAppDescription() +
                     " will now exit.\r\n\r\nPlease contact Vexholm Customer Services on 0100 000 0000. ");
        ui::Toolkit().Terminate();
    } else {
        ShowErrorBox(problem);
    }
    // After a false return the lock taken by AcquireToolLock is still held, and ReleaseToolLock
    // still gives it back.
    return false;
}

void ReleaseToolLock()
{
    TToolLockState& state = State();
    if (!state.Handle) return;
    // The handle is closed before the delete because, as in ToolInUse, a file that is still held
    // survives the delete.
    state.Handle.reset();
    DeleteQuietly(state.LockPath);
    state.LockPath.clear();
    // DetailsPath is empty when WriteToolDetails never ran, so only the lock file is deleted.
    if (state.DetailsPath.empty()) return;
    DeleteQuietly(state.DetailsPath);
    state.DetailsPath.clear();
}

// Assigning a fresh state destroys the handle, which closes the lock, but both files stay on disk.
void ResetToolLock() { State() = {}; }

} // namespace tarnwick
