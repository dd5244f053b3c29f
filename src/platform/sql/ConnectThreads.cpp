#include "platform/sql/ConnectThreads.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace tarnwick::sql {

namespace {

// A connection test gives up a few seconds before its connect's own timeout: long enough for
// such a connect to end on its own.
constexpr std::chrono::seconds UninterruptibleWait(5);

struct TConnectThreads {
    std::mutex Mutex;
    std::condition_variable Ended;
    std::vector<std::shared_ptr<TConnectCancel>> Running;
};

// Never destroyed: a connect that could not be waited for still reports its end here while
// the program's static objects are being torn down.
TConnectThreads& Threads()
{
    static auto* threads = new TConnectThreads;
    return *threads;
}

// The connect running on this thread, if it is one of them.
thread_local const TConnectCancel* OwnConnect = nullptr;

void Ended(const std::shared_ptr<TConnectCancel>& cancel)
{
    TConnectThreads& threads = Threads();
    {
        const std::lock_guard lock(threads.Mutex);
        std::erase(threads.Running, cancel);
    }
    threads.Ended.notify_all();
}

} // namespace

void StartConnectThread(std::function<void(std::shared_ptr<const TConnectCancel>)> connect)
{
    auto cancel = std::make_shared<TConnectCancel>();
    TConnectThreads& threads = Threads();
    {
        const std::lock_guard lock(threads.Mutex);
        threads.Running.push_back(cancel);
    }
    try {
        std::thread([cancel, connect = std::move(connect)]() mutable {
            OwnConnect = cancel.get();
            connect(cancel);
            // What the connect holds goes before it counts as ended.
            connect = nullptr;
            Ended(cancel);
        }).detach();
    } catch (...) {
        // A thread that never started must not be waited for by every later end.
        Ended(cancel);
        throw;
    }
}

void EndConnectThreads()
{
    TConnectThreads& threads = Threads();
    std::unique_lock lock(threads.Mutex);
    // A driver replaced from inside a connect must not wait for that connect: it ends only
    // after this returns.
    const auto other = [](const std::shared_ptr<TConnectCancel>& cancel) {
        return cancel.get() != OwnConnect;
    };
    for (const auto& cancel : threads.Running)
        if (other(cancel)) cancel->Cancel();
    threads.Ended.wait_for(lock, UninterruptibleWait,
                           [&] { return std::ranges::none_of(threads.Running, other); });
}

} // namespace tarnwick::sql
