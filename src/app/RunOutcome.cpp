#include "app/RunOutcome.h"

#include "app/RunSequence.h"
#include "app/ScriptExecution.h"
#include "backup/BackupExecution.h"

#include <algorithm>

namespace tarnwick {

namespace {

constexpr std::string_view CancelledLine = "You have chosen to cancel before the utility has completed.";

bool Holds(const TStringList& lines, std::string_view line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The last line with something on it.
std::string_view LastLine(const TStringList& lines)
{
    const auto last = std::find_if(lines.rbegin(), lines.rend(),
                                   [](const std::string& line) { return !Trim(line).empty(); });
    return last == lines.rend() ? std::string_view() : std::string_view(*last);
}

} // namespace

TExitCode ExitCodeOfRun(const TStringList& messageLines, bool runPressed, bool errorEscaped)
{
    // Run stays disabled when the script cannot be prepared.
    if (!runPressed) return ecNotStarted;
    if (errorEscaped) return ecFailed;
    if (LastLine(messageLines) == ScriptCompletedLine) return ecCompleted;
    if (Holds(messageLines, ChecksFailedLine) || Holds(messageLines, GateAfterBackupFailedLine))
        return ecChecksFailed;
    // A backup step that failed also says the run was cancelled; nobody chose that.
    for (const std::string_view failure :
         {BackupNotStartedLine, BackupReasonUnknownLine, InstallCheckerFailedLine})
        if (Holds(messageLines, failure)) return ecFailed;
    if (Holds(messageLines, CancelledLine)) return ecStopped;
    // The error texts of the run, and any end this reading does not know.
    return ecFailed;
}

} // namespace tarnwick
