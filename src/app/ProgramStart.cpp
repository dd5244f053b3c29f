/*
 * TProgram brackets the program's life. The constructor records the arguments, then initialises
 * the suite environment, the application information and the crash reporting in that order. Run
 * shows the upgrade form and blocks in the toolkit's event loop. The destructor tears these down
 * again, with the exception handler first.
 */
#include "app/ProgramStart.h"

#include "app/UpgradeForm.h"
#include "db/TaxModule.h"
#include "diag/CrashReportSetup.h"
#include "platform/os/CommandLine.h"
#include "platform/ui/Toolkit.h"
#include "suite/AppInfo.h"
#include "suite/DisplayVersion.h"
#include "suite/SuiteEnvironment.h"
#include "suite/TaxSuiteStatus.h"
#include "suite/ToolInUseLock.h"

namespace tarnwick {

TProgram::TProgram(TStringList arguments) : arguments_(std::move(arguments))
{
    os::SetCommandLineArgs(arguments_);
    InitialiseSuiteEnvironment();
    InitialiseAppInfo();
    globalExceptionHandler_ = ConfigureCrashReports();
}

TProgram::~TProgram()
{
    // Reset explicitly, so the handler goes ahead of the other releases rather than at member
    // destruction after them.
    globalExceptionHandler_.reset();
    ReleaseToolLock();
    ReleaseSuiteStatus();
    FinaliseSuiteEnvironment();
    ReleaseTaxModule();
    ResetVersionSuffix();
    FinaliseAppInfo();
}

void TProgram::Run()
{
    ui::Toolkit().SetApplicationTitle(TUpgradeForm::DefaultCaption);
    TUpgradeForm form;
    form.Window().Show();
    ui::Toolkit().RunEventLoop();
}

} // namespace tarnwick
