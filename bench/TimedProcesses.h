#pragma once

#include "platform/os/Process.h"

#include <memory>

// The process service in front of another that adds up how long the programs it starts run:
// the wall time from each start to the moment its end is seen, and the CPU time the calling
// thread spent meanwhile (the waiting loop's own). What a run costs without the programs it
// waits for is its time less these spans.
namespace tarnwick::bench {

class TTimedProcesses : public os::IProcesses {
public:
    explicit TTimedProcesses(std::shared_ptr<os::IProcesses> inner);

    std::unique_ptr<os::IProcess> Start(std::string_view commandLine, int showMode,
                                        std::string_view workingFolder) override;

    // In seconds, over every program started; Started counts them.
    double WallSeconds() const { return wall_; }
    double WaitingCpuSeconds() const { return waitingCpu_; }
    int Started() const { return started_; }

    // Adds one program's span; used by the processes it hands out.
    void Add(double wall, double waitingCpu);

private:
    std::shared_ptr<os::IProcesses> inner_;
    double wall_ = 0;
    double waitingCpu_ = 0;
    int started_ = 0;
};

} // namespace tarnwick::bench
