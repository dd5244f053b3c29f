#pragma once

#include "db/VexholmADOConnection.h"
#include "diag/ErrorLevelWriter.h"
#include "platform/ui/UtilityWindow.h"

#include <functional>
#include <string>
#include <string_view>

namespace tarnwick {

// The run settings the checks of a run read.
struct TRunChecks {
    bool CheckUsers = true;
    bool FixesBroken = false;
    std::string FullVersion;
    std::string RestrictedVersions;
    std::string FriendlyRestriction;
};

// The two steps after the checks, as the window performs them.
struct TRunSteps {
    // Whether the script may run; the connection reaches master as TaxAdmin.
    std::function<bool(TVexholmADOConnection&)> DecideBackup;
    std::function<void()> RunScript;
};

inline constexpr std::string_view ChecksFailedLine = "Checks failed.  Click Close to exit.";

// The whole update in its fixed order: this machine is the server, the data's version is
// supported, nobody is in the suite (the tool lock is taken), the installed full version
// fits the script; then the report header, the backup decision, the script and the report
// footer. Run and Close are disabled meanwhile, with the hourglass; Close comes back however
// it ends, Run only through the backup decision. A failing check is shown and the run stops
// before the log is touched; errors of the checks leave it, errors of the steps after them
// are shown and logged.
void RunSequence(const TRunChecks& checks, const TRunSteps& steps, ui::IUtilityWindow& window,
                 TErrorLevelWriter& log);

} // namespace tarnwick
