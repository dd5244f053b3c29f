// Takes the suite's tool lock for the tests of another process, with the suite found through
// the environment (registry files, share root, names). Prints "ready", waits for a line on
// its input, then checks ToolInUse and runs AcquireToolLock(false): prints "acquired", or
// "refused" followed by the texts of the boxes shown. Keeps the lock until its input closes
// (then gives it back) or it is killed.
#include "platform/core/Strings.h"
#include "suite/AppInfo.h"
#include "suite/SuiteEnvironment.h"
#include "suite/ToolInUseLock.h"
#include "support/platform/ScriptedToolkit.h"

#include <iostream>
#include <string>

int main()
{
    using namespace tarnwick;
    test::ScopedScriptedToolkit toolkit;
    InitialiseSuiteEnvironment();
    InitialiseAppInfo();
    std::cout << "ready" << std::endl;
    std::string line;
    std::getline(std::cin, line);
    const bool acquired = !ToolInUse() && AcquireToolLock(false);
    std::string report = acquired ? "acquired" : "refused";
    for (const auto& box : toolkit->Boxes()) report += " | " + ReplaceAll(box.Text, "\r\n", " ");
    std::cout << report << std::endl;
    while (std::cin.get() != EOF) {
    }
    ReleaseToolLock();
    return 0;
}
