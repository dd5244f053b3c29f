// The program's start on the demo suite to its window shown (the script scanned, the
// database module made with its connection test), each time in a new process, against the
// same toolkit's window shown by a process that does nothing else.
#include "BenchSuite.h"
#include "ChildProcess.h"
#include "Clocks.h"
#include "PairedRun.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace tarnwick;

// The figures on the probe's one output line, in its order: milliseconds from the moment passed to
// it until its window was shown, its CPU milliseconds, and its peak resident kilobytes.
struct TProbeReport {
    double ShownMs = 0;
    double CpuMs = 0;
    double MaxRssKB = 0;
};

// Starts the probe and reads its one line.
TProbeReport RunProbe(const std::vector<std::string>& mode)
{
    // The child reads the same CLOCK_MONOTONIC, so passing the current time in nanoseconds makes
    // ShownMs include creating the process and loading the program, not only what happens after
    // main starts.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::vector<std::string> arguments = {bench::ProgramFolder() + "tarnwick_startup_probe",
                                          std::to_string(now.tv_sec * 1000000000LL + now.tv_nsec)};
    arguments.insert(arguments.end(), mode.begin(), mode.end());
    const bench::TChildOutcome outcome = bench::RunChild(arguments, true);
    TProbeReport report;
    // A nonzero exit or a line with fewer than three numbers throws with the child's output;
    // StartupToShownWindow turns that into a skipped benchmark.
    if (outcome.ExitCode != 0 || std::sscanf(outcome.Output.c_str(), "%lf %lf %lf", &report.ShownMs,
                                             &report.CpuMs, &report.MaxRssKB) != 3)
        throw std::runtime_error("The probe failed: " + outcome.Output);
    return report;
}

void StartupToShownWindow(benchmark::State& state)
{
    const std::string demo = (bench::BenchFolder() / "startup-demo").string();
    TProbeReport program;
    TProbeReport bare;
    TProbeReport sum;
    TProbeReport bareSum;
    try {
        // A first run whose figures are dropped, so a probe that fails skips the benchmark before
        // any timed iteration.
        RunProbe({"--demo", demo});
        bench::TPairedRun run(state);
        for (auto _ : state) {
            // The program on the demo is the subject and the bare window its peer; TPairedRun
            // alternates which goes first.
            run.Iteration(
                [&] {
                    program = RunProbe({"--demo", demo});
                },
                [&] { bare = RunProbe({"--bare"}); });
            // These sums come from the child's own report, whereas TPairedRun measures this
            // process's clocks around each child.
            sum.ShownMs += program.ShownMs;
            sum.CpuMs += program.CpuMs;
            bareSum.ShownMs += bare.ShownMs;
            bareSum.CpuMs += bare.CpuMs;
        }
        run.Report();
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["shown_ms"] = sum.ShownMs / n;
    state.counters["shown_cpu_ms"] = sum.CpuMs / n;
    state.counters["bare_shown_ms"] = bareSum.ShownMs / n;
    state.counters["bare_shown_cpu_ms"] = bareSum.CpuMs / n;
    // Zero instead of a division when the bare runs reported no CPU.
    state.counters["shown_cpu_ratio"] = bareSum.CpuMs > 0 ? sum.CpuMs / bareSum.CpuMs : 0;
    // Taken from the last iteration only, not a maximum or mean; for example 51200 KB gives 50 MB.
    state.counters["max_rss_MB"] = program.MaxRssKB / 1024;
    state.counters["bare_max_rss_MB"] = bare.MaxRssKB / 1024;
}
BENCHMARK(StartupToShownWindow)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime();

} // namespace
