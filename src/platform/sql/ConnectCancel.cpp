/*
 * Pause waits on the condition variable, so Cancel cuts the wait short. Once set, the flag stays
 * set, and every later Pause raises at once.
 */
#include "platform/sql/ConnectCancel.h"

#include "platform/core/Exceptions.h"

namespace tarnwick::sql {

void TConnectCancel::Cancel()
{
    {
        const std::lock_guard lock(mutex_);
        cancelled_ = true;
    }
    changed_.notify_all();
}

bool TConnectCancel::Cancelled() const
{
    const std::lock_guard lock(mutex_);
    return cancelled_;
}

void TConnectCancel::Pause(std::chrono::milliseconds time) const
{
    std::unique_lock lock(mutex_);
    if (changed_.wait_for(lock, time, [this] { return cancelled_; }))
        throw EOleException("Operation cancelled.");
}

} // namespace tarnwick::sql
