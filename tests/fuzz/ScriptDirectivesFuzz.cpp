// The directive scan of a script: lines in, run settings out, on the window of a program
// started on a simulated suite (the scan's [VERSION] and ALL read the suite's databases).
#include "FuzzSupport.h"
#include "app/UpgradeForm.h"
#include "platform/core/Exceptions.h"
#include "suite/DisplayVersion.h"
#include "support/platform/ScriptedToolkit.h"
#include "support/system/SimulatedSuite.h"

using namespace tarnwick;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static test::SimulatedSuite suite;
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
