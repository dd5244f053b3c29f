/*
 * Keeps the process-wide driver behind a mutex, starting with one whose every connect throws, and
 * swaps in another under the lock.
 */
#include "platform/sql/Driver.h"

#include "platform/core/Exceptions.h"
#include "platform/sql/ConnectThreads.h"

#include <mutex>

namespace tarnwick::sql {

namespace {

// In place until start-up chooses a driver, so a forgotten wiring fails clearly.
class TNoDriver : public IDriver {
public:
    std::unique_ptr<ISession> Connect(const TConnectParams&) override
    {
        throw EOleException("No SQL Server driver has been configured.");
    }
};

std::mutex& DriverMutex()
{
    // Function-local statics are built on first use, so no static initialization order matters.
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<IDriver>& CurrentDriver()
{
    static std::shared_ptr<IDriver> driver = std::make_shared<TNoDriver>();
    return driver;
}

} // namespace

std::shared_ptr<IDriver> SharedDriver()
{
    const std::lock_guard lock(DriverMutex());
    // A copy is returned so the caller keeps the driver alive after a later swap.
    return CurrentDriver();
}

std::shared_ptr<IDriver> SetDriver(std::shared_ptr<IDriver> driver)
{
    // Connect threads are ended before the lock is taken.
    EndConnectThreads();
    const std::lock_guard lock(DriverMutex());
    if (!driver) driver = std::make_shared<TNoDriver>();
    // After the swap, driver holds the previous one, which is returned.
    CurrentDriver().swap(driver);
    return driver;
}

} // namespace tarnwick::sql
