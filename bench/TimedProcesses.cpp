/*
 * Puts a timing layer in front of another process service: each program Start returns is wrapped,
 * and the first WaitFor that sees it end adds its wall time since Start and the waiting thread's
 * CPU to the owner's totals.
 */
#include "TimedProcesses.h"

#include "Clocks.h"

namespace tarnwick::bench {

namespace {

class TTimedProcess : public os::IProcess {
public:
    // since is copied from Start's stopwatch, so launching the program falls within its wall span.
    TTimedProcess(TTimedProcesses& owner, std::unique_ptr<os::IProcess> inner, const TStopwatch& since)
        : owner_(owner), inner_(std::move(inner)), since_(since)
    {
    }

    bool WaitFor(int timeoutMs) override
    {
        const bool ended = inner_->WaitFor(timeoutMs);
        // A wait that times out adds nothing, and seen_ keeps later waits on an ended program from
        // counting it twice.
        if (ended && !seen_) {
            seen_ = true;
            owner_.Add(since_.Wall(), since_.ThreadCpu());
        }
        return ended;
    }
    int ExitCode() const override { return inner_->ExitCode(); }

private:
    TTimedProcesses& owner_;
    std::unique_ptr<os::IProcess> inner_;
    TStopwatch since_;
    bool seen_ = false;
};

} // namespace

TTimedProcesses::TTimedProcesses(std::shared_ptr<os::IProcesses> inner) : inner_(std::move(inner)) {}

std::unique_ptr<os::IProcess> TTimedProcesses::Start(std::string_view commandLine, int showMode,
                                                     std::string_view workingFolder)
{
    const TStopwatch since;
    auto process = inner_->Start(commandLine, showMode, workingFolder);
    // A failed start is passed back uncounted.
    if (!process) return process;
    ++started_;
    return std::make_unique<TTimedProcess>(*this, std::move(process), since);
}

void TTimedProcesses::Add(double wall, double waitingCpu)
{
    wall_ += wall;
    waitingCpu_ += waitingCpu;
}

} // namespace tarnwick::bench
