// The directive scan of a script: lines in, run settings out, on the window of a program
// started on a simulated suite (the scan's [VERSION] and ALL read the suite's databases).
#include "FuzzSupport.h"
#include "app/UpgradeForm.h"
#include "db/TaxModule.h"
#include "platform/core/Exceptions.h"
#include "suite/AppInfo.h"
#include "suite/DisplayVersion.h"
#include "suite/SuiteEnvironment.h"
#include "support/ScriptedToolkit.h"
#include "support/SuiteSandboxFixture.h"

#include <chrono>
#include <memory>
#include <thread>

using namespace tarnwick;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static test::ScopedSuiteSandbox suite;
    static test::ScopedScriptedToolkit toolkit;
    // The connection test waits for the simulated server in real time.
    toolkit->OnSleep(
        [](int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); });
    InitialiseSuiteEnvironment();
    InitialiseAppInfo();
    VersionSuffix();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    test::ScopedScriptedToolkit toolkit;
    TUpgradeForm form;
    form.ScriptLines = SplitLines(fuzz::AsText(data, size));
    const std::size_t lines = form.ScriptLines.size();
    try {
        form.ScanDirectives();
    } catch (const Exception&) {
    }
    fuzz::Require(form.ScriptLines.size() == lines, "the scan keeps every line");
    fuzz::Require(!form.FixesBroken || form.NoBackup, "a script that fixes a broken suite takes no backup");
    return 0;
}
