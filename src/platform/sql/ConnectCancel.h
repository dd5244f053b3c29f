#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace tarnwick::sql {

// Tells a connect running on a thread of its own that the client no longer waits for it. A
// driver whose wait for the server can be woken waits through it and gives up at once.
class TConnectCancel {
public:
    void Cancel();
    bool Cancelled() const;
    // Waits for the given time, or less when the connect is cancelled meanwhile; a cancelled
    // connect raises EOleException.
    void Pause(std::chrono::milliseconds time) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool cancelled_ = false;
};

} // namespace tarnwick::sql
