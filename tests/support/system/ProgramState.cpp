/*
 * Returns each piece of process-wide program state to its unstarted value, in a fixed order.
 * TScopedProgramState relies on this function both before and after each test.
 */
#include "support/system/ProgramState.h"

#include "db/TaxModule.h"
#include "diag/CrashReportEngine.h"
#include "diag/CrashReportSetup.h"
#include "platform/core/Format.h"
#include "platform/os/CommandLine.h"
#include "platform/os/Process.h"
#include "suite/AppInfo.h"
#include "suite/DisplayVersion.h"
#include "suite/SuiteEnvironment.h"
#include "suite/ToolInUseLock.h"

namespace tarnwick::test {

void ResetProgramState()
{
    // The module goes first: its connections may still save what they hold.
    ReleaseTaxModule();
    // The remaining services are reset only after the module is released, so nothing the module
    // still does at release finds them already gone.
    ResetToolLock();
    ResetVersionSuffix();
    ResetCrashReportEngine();
    ResetErrorReporting();
    FinaliseAppInfo();
    ResetSuiteEnvironment();
    // Unlike the resets above, these three are cleared by setting empty values: no arguments, no
    // file name, and default-constructed format settings.
    os::SetCommandLineArgs({});
    os::SetProgramFileName("");
    SetFormatSettings({});
}

} // namespace tarnwick::test
