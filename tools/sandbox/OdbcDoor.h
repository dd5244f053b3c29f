#pragma once

#include "platform/sql/Driver.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace tarnwick::sql::sim::tds {
class TTdsListener;
}

namespace tarnwick::sandbox {

// A simulated server reached the production way while this lives: its TDS listener on a free
// loopback port, TARNWICK_ODBC_SERVERS naming that port for the data source, and the ODBC
// driver (unixODBC and FreeTDS) as the driver every connection uses. The demo runs on it with
// --driver odbc, the tests' second run through it; both are put back when it goes.
class TOdbcDoor {
public:
    TOdbcDoor(const std::string& dataSource, const std::filesystem::path& simRoot);
    ~TOdbcDoor();
    TOdbcDoor(const TOdbcDoor&) = delete;
    TOdbcDoor& operator=(const TOdbcDoor&) = delete;

    sql::sim::tds::TTdsListener& Listener() { return *listener_; }
    // Where the listener answers: "127.0.0.1,port".
    std::string Address() const;

private:
    std::unique_ptr<sql::sim::tds::TTdsListener> listener_;
    std::optional<std::string> previousServers_;
    std::shared_ptr<sql::IDriver> previousDriver_;
};

} // namespace tarnwick::sandbox
