// tarnwick_startup_probe: starts the program on a demo suite as Tarnwick --demo does, and
// reports on standard output, once its window is shown and the events of the showing are
// handled, the milliseconds since the moment given by the caller (CLOCK_MONOTONIC), the CPU
// milliseconds and the peak resident kilobytes so far; then it ends the event loop.
//   tarnwick_startup_probe SINCE_NS --demo FOLDER   the program on the demo suite in FOLDER
//   tarnwick_startup_probe SINCE_NS --bare          the same toolkit's window, nothing else
#include "app/ProgramStart.h"
#include "gui/QtApplication.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/ScopeGuard.h"
#include "platform/sql/Driver.h"
#include "platform/ui/Toolkit.h"
#include "sandbox/SuiteSandbox.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <sys/resource.h>

namespace {

using namespace tarnwick;

long long SinceNs = 0;

// The process's own peak resident size (ru_maxrss may carry the starting process's over).
long PeakResidentKB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

void ReportShown()
{
    ui::Toolkit().ProcessMessages();
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double shownMs = static_cast<double>(now.tv_sec * 1000000000LL + now.tv_nsec - SinceNs) * 1e-6;
    const double cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-3;
    std::printf("%.3f %.3f %ld\n", shownMs, cpuMs, PeakResidentKB());
    std::fflush(stdout);
    ui::Toolkit().Terminate();
}

// A window with no work behind it.
class TBareWindow : public ui::IUtilityWindowEvents {
public:
    void FormShow() override {}
    void btnUpdateClick() override {}
    void btnCloseClick() override {}
    void FormKeyPress(char) override {}
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: tarnwick_startup_probe SINCE_NS --demo FOLDER | --bare\n");
        return 2;
    }
    SinceNs = std::atoll(argv[1]);
    const std::string mode = argv[2];
    try {
        const ScopeGuard releaseSqlClient([] { sql::SetDriver(nullptr); });
        if (mode == "--demo" && argc > 3) {
            sandbox::TSuiteSandbox demo(argv[3]);
            demo.Build();
        }
        int qtArgc = 1;
        gui::TQtApplication application(qtArgc, argv);
        PostToMainThread(ReportShown);
        if (mode == "--bare") {
            TBareWindow events;
            ui::Toolkit().SetApplicationTitle("Vexholm Taxation Utility");
            const auto window = ui::Toolkit().NewUtilityWindow(events);
            window->Show();
            ui::Toolkit().RunEventLoop();
            return 0;
        }
        TProgram program({});
        program.Run();
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tarnwick_startup_probe: %s\n", error.what());
        return 1;
    }
}
