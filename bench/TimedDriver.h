#pragma once

#include "platform/sql/Driver.h"

#include <atomic>
#include <memory>

// A driver in front of another that adds up the time spent inside it: connecting and
// executing. With the simulator that is the server's own work, so the rest of a step's time
// is what the program adds around it.
namespace tarnwick::bench {

class TTimedDriver : public sql::IDriver {
public:
    explicit TTimedDriver(std::shared_ptr<sql::IDriver> inner);

    std::unique_ptr<sql::ISession> Connect(const sql::TConnectParams& params) override;

    // CPU time of the threads that called in, and wall time, in seconds.
    double CpuSeconds() const { return cpuNanoseconds_.load() * 1e-9; }
    double WallSeconds() const { return wallNanoseconds_.load() * 1e-9; }
    long long Calls() const { return calls_.load(); }
    void Reset();

    // Adds one call's cost; used by the sessions it hands out.
    void Add(double cpu, double wall);

private:
    std::shared_ptr<sql::IDriver> inner_;
    std::atomic<long long> cpuNanoseconds_{0};
    std::atomic<long long> wallNanoseconds_{0};
    std::atomic<long long> calls_{0};
};

} // namespace tarnwick::bench
