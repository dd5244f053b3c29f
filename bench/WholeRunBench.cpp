// A whole clean run of the demo (Run pressed, the first backup request answered Yes, the
// stand-in backup program, the built-in script, Finish), each time in a new process on a demo
// suite made afresh, through the ODBC driver against the TDS listener and through the
// simulator driver, in turns. The figures leave out the backup program's own time: its wall
// time from start to the end the program sees, and its CPU time (a child's). The ODBC run's
// ratio to the simulator run is the cost of the production path; nothing else does the whole
// run, so there is no outside peer.
#include "BenchSize.h"
#include "BenchSuite.h"
#include "ChildProcess.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

using namespace tarnwick;

struct TRunReport {
    double WallMs = 0;
    double CpuMs = 0;
    double BackupWallMs = 0;
    double BackupCpuMs = 0;
    double WaitingCpuMs = 0;
    double DriverWallMs = 0;
    double DriverCpuMs = 0;
    double WindowThreadCpuMs = 0;
    double SleptMs = 0;
    double HeapPeakBytes = 0;
    double PeakRssKB = 0;

    void Add(const TRunReport& other)
    {
        WallMs += other.WallMs;
        CpuMs += other.CpuMs;
        BackupWallMs += other.BackupWallMs;
        BackupCpuMs += other.BackupCpuMs;
        WaitingCpuMs += other.WaitingCpuMs;
        DriverWallMs += other.DriverWallMs;
        DriverCpuMs += other.DriverCpuMs;
        WindowThreadCpuMs += other.WindowThreadCpuMs;
        SleptMs += other.SleptMs;
        HeapPeakBytes = std::max(HeapPeakBytes, other.HeapPeakBytes);
        PeakRssKB = std::max(PeakRssKB, other.PeakRssKB);
    }
};

// One run on a demo suite made afresh.
TRunReport RunOnce(const std::string& driver)
{
    const std::filesystem::path folder = bench::BenchFolder() / ("run-demo-" + driver);
    std::filesystem::remove_all(folder);
    const bench::TChildOutcome outcome = bench::RunChild(
        {bench::ProgramFolder() + "tarnwick_run_probe", folder.string(), "--driver", driver}, true);
    TRunReport report;
    if (outcome.ExitCode != 0 ||
        std::sscanf(outcome.Output.c_str(), "%lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf", &report.WallMs,
                    &report.CpuMs, &report.BackupWallMs, &report.BackupCpuMs, &report.WaitingCpuMs,
                    &report.DriverWallMs, &report.DriverCpuMs, &report.WindowThreadCpuMs, &report.SleptMs,
                    &report.HeapPeakBytes, &report.PeakRssKB) != 11)
        throw std::runtime_error("The " + driver + " run failed (tarnwick_run_probe " + folder.string() +
                                 " --driver " + driver + " tells why)");
    return report;
}

void Report(benchmark::State& state, const std::string& name, const TRunReport& sum, double n)
{
    state.counters[name + "_ms"] = sum.WallMs / n;
    state.counters[name + "_cpu_ms"] = sum.CpuMs / n;
    state.counters[name + "_backup_ms"] = sum.BackupWallMs / n;
    state.counters[name + "_backup_cpu_ms"] = sum.BackupCpuMs / n;
    state.counters[name + "_waiting_cpu_ms"] = sum.WaitingCpuMs / n;
    state.counters[name + "_driver_ms"] = sum.DriverWallMs / n;
    // The connection tests' passes sleep on purpose; the rest of the wall time is work.
    state.counters[name + "_slept_ms"] = sum.SleptMs / n;
    state.counters[name + "_busy_ms"] = (sum.WallMs - sum.SleptMs) / n;
    // The window thread's CPU outside the driver's calls and the wait for the backup program:
    // what the program itself does, as a share of the process's CPU.
    const double own = sum.WindowThreadCpuMs - sum.DriverCpuMs - sum.WaitingCpuMs;
    state.counters[name + "_outside_driver"] = sum.CpuMs > 0 ? own / sum.CpuMs : 0;
    // Through ODBC the listener's threads do the server's side of the wire; with the simulator
    // the server works on the window's thread.
    state.counters[name + "_window_thread_cpu_ms"] = sum.WindowThreadCpuMs / n;
    state.counters[name + "_other_threads_cpu_ms"] = (sum.CpuMs - sum.WindowThreadCpuMs) / n;
    state.counters[name + "_heap_MB"] = sum.HeapPeakBytes / (1 << 20);
    state.counters[name + "_rss_MB"] = sum.PeakRssKB / 1024;
}

void CleanDemoRun(benchmark::State& state)
{
    TRunReport odbc;
    TRunReport sim;
    // One iteration of several runs of each, so that the small size makes one of each.
    const int rounds = bench::BySize(1, 5);
    try {
        for (auto _ : state) {
            for (int round = 0; round < rounds; ++round) {
                const bool simFirst = round % 2 == 1;
                if (simFirst) sim.Add(RunOnce("sim"));
                odbc.Add(RunOnce("odbc"));
                if (!simFirst) sim.Add(RunOnce("sim"));
            }
            state.SetIterationTime(odbc.WallMs * 1e-3 / rounds);
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    const double n = rounds;
    Report(state, "odbc", odbc, n);
    Report(state, "sim", sim, n);
    state.counters["cpu_ratio"] = sim.CpuMs > 0 ? odbc.CpuMs / sim.CpuMs : 0;
    state.counters["wall_ratio"] = sim.WallMs > 0 ? odbc.WallMs / sim.WallMs : 0;
    const double simBusy = sim.WallMs - sim.SleptMs;
    state.counters["busy_ratio"] = simBusy > 0 ? (odbc.WallMs - odbc.SleptMs) / simBusy : 0;
}
BENCHMARK(CleanDemoRun)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

} // namespace
