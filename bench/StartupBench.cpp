// The program's start on the demo suite to its window shown (the script scanned, the
// database module made with its connection test), each time in a new process, against the
// same toolkit's window shown by a process that does nothing else.
#include "BenchSuite.h"
#include "Clocks.h"
#include "PairedRun.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace tarnwick;

struct TProbeReport {
    double ShownMs = 0;
    double CpuMs = 0;
    double MaxRssKB = 0;
};

std::string ProbeFile()
{
    char self[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    std::string folder(self, length > 0 ? static_cast<std::size_t>(length) : 0);
    return folder.substr(0, folder.rfind('/') + 1) + "tarnwick_startup_probe";
}

// Starts the probe and reads its one line.
TProbeReport RunProbe(const std::vector<std::string>& mode)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::string probe = ProbeFile();
    std::vector<std::string> arguments = {probe, std::to_string(now.tv_sec * 1000000000LL + now.tv_nsec)};
    arguments.insert(arguments.end(), mode.begin(), mode.end());
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    int output[2];
    if (pipe(output) != 0) throw std::runtime_error("No pipe for the probe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, probe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    std::string line;
    char buffer[256];
    for (ssize_t n; (n = read(output[0], buffer, sizeof(buffer))) > 0;)
        line.append(buffer, static_cast<std::size_t>(n));
    close(output[0]);
    int status = 0;
    if (spawned == 0) waitpid(pid, &status, 0);
    TProbeReport report;
    if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(line.c_str(), "%lf %lf %lf", &report.ShownMs, &report.CpuMs, &report.MaxRssKB) != 3)
        throw std::runtime_error("The probe failed: " + line);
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
        RunProbe({"--demo", demo});
        bench::TPairedRun run(state);
        for (auto _ : state) {
            run.Iteration(
                [&] {
                    program = RunProbe({"--demo", demo});
                },
                [&] { bare = RunProbe({"--bare"}); });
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
    state.counters["shown_cpu_ratio"] = bareSum.CpuMs > 0 ? sum.CpuMs / bareSum.CpuMs : 0;
    state.counters["max_rss_MB"] = program.MaxRssKB / 1024;
    state.counters["bare_max_rss_MB"] = bare.MaxRssKB / 1024;
}
BENCHMARK(StartupToShownWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
