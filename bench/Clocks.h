#pragma once

// Clocks for figures that hold on a loaded machine: the CPU time of this thread or process
// (what the work itself costs) next to the wall time (what a person waits).
namespace tarnwick::bench {

double WallSeconds();
double ThreadCpuSeconds();
// This process's CPU time with that of the child processes it has waited for.
double ProcessCpuSeconds();
// The two apart: this process's own (every thread), and its waited-for children's.
double SelfCpuSeconds();
double ChildrenCpuSeconds();

// The CPU time and wall time since it was made or last restarted.
class TStopwatch {
public:
    TStopwatch() { Restart(); }
    void Restart();
    double Wall() const { return WallSeconds() - wall_; }
    double ThreadCpu() const { return ThreadCpuSeconds() - threadCpu_; }
    double ProcessCpu() const { return ProcessCpuSeconds() - processCpu_; }

private:
    double wall_ = 0;
    double threadCpu_ = 0;
    double processCpu_ = 0;
};

} // namespace tarnwick::bench
