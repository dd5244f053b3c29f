/*
 * Starts a TDS listener for the data source, points TARNWICK_ODBC_SERVERS at it and installs the
 * ODBC driver. The previous variable value and driver are kept so the destructor can restore both.
 */
#include "sandbox/OdbcDoor.h"

#include "platform/sql/odbc/OdbcDriver.h"
#include "platform/sql/sim/tds/TdsListener.h"

#include <cstdlib>

namespace tarnwick::sandbox {

namespace {

constexpr const char* ServersVariable = "TARNWICK_ODBC_SERVERS";

} // namespace

TOdbcDoor::TOdbcDoor(const std::string& dataSource, const std::filesystem::path& simRoot)
    : listener_(std::make_unique<sql::sim::tds::TTdsListener>(dataSource, simRoot))
{
    if (const char* previous = std::getenv(ServersVariable)) previousServers_ = previous;
    setenv(ServersVariable, (dataSource + "=" + Address()).c_str(), 1);
    previousDriver_ = sql::SetDriver(sql::odbc::MakeOdbcDriver());
}

TOdbcDoor::~TOdbcDoor()
{
    // The driver is restored before the listener stops. A variable that was unset before is unset
    // again rather than set to empty.
    sql::SetDriver(previousDriver_);
    listener_->Stop();
    if (previousServers_)
        setenv(ServersVariable, previousServers_->c_str(), 1);
    else
        unsetenv(ServersVariable);
}

std::string TOdbcDoor::Address() const { return listener_->Address(); }

} // namespace tarnwick::sandbox
