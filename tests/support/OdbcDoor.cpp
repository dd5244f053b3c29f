/*
 * Routes every connection to a simulated server through the ODBC driver while alive; members start
 * in order listener, environment, driver, and teardown restores the driver before stopping the
 * listener.
 */
#include "support/OdbcDoor.h"

#include "platform/os/Environment.h"
#include "platform/sql/odbc/OdbcDriver.h"

namespace tarnwick::test {

ScopedOdbcDoor::ScopedOdbcDoor(const std::string& dataSource, const std::filesystem::path& root)
    : listener_(dataSource, root), servers_("TARNWICK_ODBC_SERVERS", dataSource + "=" + listener_.Address()),
      previous_(sql::SetDriver(sql::odbc::MakeOdbcDriver()))
{
}

ScopedOdbcDoor::~ScopedOdbcDoor()
{
    sql::SetDriver(previous_);
    listener_.Stop();
}

bool TestsUseOdbc() { return os::EnvironmentOr("TARNWICK_TEST_DRIVER", "") == "odbc"; }

} // namespace tarnwick::test
