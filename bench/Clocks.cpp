/*
 * Reads the monotonic clock for wall time, the thread CPU clock, and getrusage user plus system
 * time for the process and its waited-for children. TStopwatch keeps the three starting values and
 * subtracts them on each read.
 */
#include "Clocks.h"

#include <ctime>
#include <sys/resource.h>

namespace tarnwick::bench {

namespace {
double Seconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
double Seconds(const timeval& time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
}

double CpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

} // namespace

double WallSeconds() { return Seconds(CLOCK_MONOTONIC); }
double ThreadCpuSeconds() { return Seconds(CLOCK_THREAD_CPUTIME_ID); }
// A child counts only after it has been waited for, so one still running adds nothing.
double ProcessCpuSeconds() { return CpuSeconds(RUSAGE_SELF) + CpuSeconds(RUSAGE_CHILDREN); }
double SelfCpuSeconds() { return CpuSeconds(RUSAGE_SELF); }
double ChildrenCpuSeconds() { return CpuSeconds(RUSAGE_CHILDREN); }

void TStopwatch::Restart()
{
    wall_ = WallSeconds();
    threadCpu_ = ThreadCpuSeconds();
    processCpu_ = ProcessCpuSeconds();
}

} // namespace tarnwick::bench
