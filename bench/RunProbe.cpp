// tarnwick_run_probe: a whole clean run of the demo, as Tarnwick --demo FOLDER [--driver odbc]
// starts it: the demo suite in FOLDER (made when missing), the window shown on Qt's toolkit,
// Run pressed, the first backup request answered Yes (the box answered at once, as the person
// who read it), the stand-in backup program run, the built-in script run, Close reading
// "Finish". It prints one line for the run, from Run pressed to Finish:
//   wall_ms cpu_ms backup_wall_ms backup_cpu_ms waiting_cpu_ms driver_wall_ms driver_cpu_ms
//   window_thread_cpu_ms slept_ms heap_peak_bytes peak_rss_kb
// cpu_ms is this process's CPU time (every thread; the listener's too with odbc), without
// the programs it started; backup_* are those programs' own (their wall time from start to
// end seen, their CPU time); waiting_cpu_ms is this process's CPU while it waited for them;
// driver_* is the time inside the SQL driver's calls on the window's thread; slept_ms the
// sleeps the program asked the toolkit for (the connection tests' passes).
//   tarnwick_run_probe FOLDER [--driver sim|odbc]
#include "AllocationCounter.h"
#include "AnsweringToolkit.h"
#include "Clocks.h"
#include "TimedDriver.h"
#include "TimedProcesses.h"
#include "app/ProgramStart.h"
#include "app/ScriptExecution.h"
#include "app/UpgradeForm.h"
#include "gui/QtApplication.h"
#include "platform/core/ScopeGuard.h"
#include "platform/os/Process.h"
#include "platform/sql/Driver.h"
#include "platform/ui/ApplicationErrors.h"
#include "platform/ui/Toolkit.h"
#include "sandbox/OdbcDoor.h"
#include "sandbox/SuiteSandbox.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace tarnwick;

constexpr const char* FirstBackupRequest = "You must take a backup before running this utility.";

long PeakResidentKB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

int Fail(const std::string& why)
{
    std::fprintf(stderr, "tarnwick_run_probe: %s\n", why.c_str());
    return 1;
}

// Shows the window, presses Run and prints the run's figures; 1 when it did not end in Finish.
int PressRun(const bench::TAnsweringToolkit& answering, bench::TTimedDriver& driver,
             const bench::TTimedProcesses& processes)
{
    TProgram program({});
    ui::Toolkit().SetApplicationTitle(TUpgradeForm::DefaultCaption);
    TUpgradeForm form;
    form.Window().Show();
    ui::Toolkit().ProcessMessages();
    if (!form.Window().ButtonEnabled(ui::TWindowButton::btnUpdate))
        return Fail("Run is not enabled: " + JoinLines(form.Window().MessageLines()));

    driver.Reset();
    const int sleptBefore = answering.SleptMilliseconds();
    const bench::THeapPeak heap;
    const double childrenBefore = bench::ChildrenCpuSeconds();
    const double ownBefore = bench::SelfCpuSeconds();
    const bench::TStopwatch watch;
    ui::CallGuarded([&form] { form.btnUpdateClick(); });
    ui::Toolkit().ProcessMessages();
    const double wall = watch.Wall();
    const double windowThreadCpu = watch.ThreadCpu();
    const double own = bench::SelfCpuSeconds() - ownBefore;
    const double children = bench::ChildrenCpuSeconds() - childrenBefore;

    const TStringList lines = form.Window().MessageLines();
    if (form.Window().ButtonCaption(ui::TWindowButton::btnClose) != "Finish" || lines.empty() ||
        lines.back() != ScriptCompletedLine)
        return Fail("The run did not finish: " + JoinLines(lines));
    if (!answering.Unexpected().empty())
        return Fail("Unexpected boxes: " + JoinLines(answering.Unexpected()));
    if (answering.Answered() != 1 || processes.Started() < 1)
        return Fail("The backup was not asked for and taken by the backup program");
    std::printf("%.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %d %zu %ld\n",
                (wall - processes.WallSeconds()) * 1e3, own * 1e3, processes.WallSeconds() * 1e3,
                children * 1e3, processes.WaitingCpuSeconds() * 1e3, driver.WallSeconds() * 1e3,
                driver.CpuSeconds() * 1e3, windowThreadCpu * 1e3, answering.SleptMilliseconds() - sleptBefore,
                heap.Bytes(), PeakResidentKB());
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const bool odbc = argc == 4 && std::strcmp(argv[2], "--driver") == 0 && std::strcmp(argv[3], "odbc") == 0;
    const bool sim =
        argc == 2 || (argc == 4 && std::strcmp(argv[2], "--driver") == 0 && std::strcmp(argv[3], "sim") == 0);
    if (!odbc && !sim) {
        std::fprintf(stderr, "usage: tarnwick_run_probe FOLDER [--driver sim|odbc]\n");
        return 2;
    }
    try {
        const ScopeGuard releaseSqlClient([] { sql::SetDriver(nullptr); });
        sandbox::TSuiteSandbox demo(argv[1]);
        demo.Build();
        std::unique_ptr<sandbox::TOdbcDoor> door;
        if (odbc) door = std::make_unique<sandbox::TOdbcDoor>(demo.DataSource(), demo.SimRoot());
        const auto driver = std::make_shared<bench::TTimedDriver>(sql::SharedDriver());
        const auto previousDriver = sql::SetDriver(driver);
        const ScopeGuard restoreDriver([&previousDriver] { sql::SetDriver(previousDriver); });
        const auto processes = std::make_shared<bench::TTimedProcesses>(os::SetProcesses(nullptr));
        os::SetProcesses(processes);
        const ScopeGuard restoreProcesses([] { os::SetProcesses(nullptr); });

        int qtArgc = 1;
        gui::TQtApplication application(qtArgc, argv);
        // The application puts its own toolkit back when it goes.
        const auto answering = std::make_shared<bench::TAnsweringToolkit>(ui::SetToolkit(nullptr),
                                                                          FirstBackupRequest, ui::mrYes);
        ui::SetToolkit(answering);
        return PressRun(*answering, *driver, *processes);
    } catch (const std::exception& error) {
        return Fail(error.what());
    }
}
