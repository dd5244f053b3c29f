#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <functional>

// A subject and its peer doing the same work in the same benchmark: the subject runs while
// the benchmark's timers run, the peer while they are paused, first and second in turns, so
// a change in the machine's load falls on both alike. The ratios use CPU time (this process
// and the children it waited for), which the load changes far less than wall time.
namespace tarnwick::bench {

struct TCost {
    double Cpu = 0;
    double Wall = 0;
};

class TPairedRun {
public:
    explicit TPairedRun(benchmark::State& state) : state_(state) {}

    // One iteration of the benchmark's loop.
    void Iteration(const std::function<void()>& subject, const std::function<void()>& peer);

    // Per iteration.
    TCost Subject() const;
    TCost Peer() const;
    // The most heap the subject held, in bytes.
    std::size_t SubjectPeakHeap() const { return subjectPeakHeap_; }

    // Sets the counters: the peer's CPU and wall milliseconds, the subject's over the peer's
    // (cpu_ratio, wall_ratio) and the subject's peak heap in MB.
    void Report() const;

private:
    TCost Run(const std::function<void()>& work, bool subject);

    benchmark::State& state_;
    TCost subject_;
    TCost peer_;
    std::size_t subjectPeakHeap_ = 0;
    int iterations_ = 0;
};

} // namespace tarnwick::bench
