#pragma once

#include "platform/sql/Driver.h"
#include "platform/sql/sim/tds/TdsListener.h"
#include "support/ScopedEnvironment.h"

#include <filesystem>
#include <memory>
#include <string>

namespace tarnwick::test {

// A simulated server reached the production way while this lives: its TDS listener on a free
// loopback port, TARNWICK_ODBC_SERVERS naming that port for the data source, and the ODBC
// driver (unixODBC and FreeTDS) as the driver every connection uses. All are put back after.
class ScopedOdbcDoor {
public:
    ScopedOdbcDoor(const std::string& dataSource, const std::filesystem::path& root);
    ~ScopedOdbcDoor();
    ScopedOdbcDoor(const ScopedOdbcDoor&) = delete;
    ScopedOdbcDoor& operator=(const ScopedOdbcDoor&) = delete;

    sql::sim::tds::TTdsListener& Listener() { return listener_; }

private:
    sql::sim::tds::TTdsListener listener_;
    ScopedEnvironment servers_;
    std::shared_ptr<sql::IDriver> previous_;
};

// True when the system's tests are asked to reach their simulated servers through the ODBC
// driver (TARNWICK_TEST_DRIVER=odbc), as their second run does.
bool TestsUseOdbc();

} // namespace tarnwick::test
