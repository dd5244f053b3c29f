#pragma once

#include "platform/sql/Driver.h"
#include "platform/sql/sim/SimRoot.h"
#include "platform/sql/sim/SimServer.h"
#include "sandbox/OdbcDoor.h"
#include "support/platform/ScopedService.h"
#include "support/platform/TempFolder.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace tarnwick::test {

// An OLE DB connection string to a simulated server for one of the suite's logins, with
// its password.
std::string SimConnectionString(const sql::sim::TSimServer& server, const std::string& login,
                                const std::string& database,
                                const std::string& application = "Tarnwick Tests");

// Runs a batch on a simulated server as the administrative login and returns the first
// column of the first row as text (empty when there is none).
std::string SimScalar(const sql::sim::TSimServer& server, const std::string& database,
                      const std::string& sql);

// Whether the demo's built-in update is on the server (its 2025 SA100 default return).
bool BuiltInUpdateApplied(const sql::sim::TSimServer& server);

// Whether the backup program reached the server, and before the script's login did.
bool BackupTakenBeforeTheScript(const sql::sim::TSimServer& server);

// A simulated suite server "SRV01" in a temporary simulator root, with the simulator as
// the driver every connection uses; both are put back when it goes. The statement log is
// empty when the test starts. When the tests run through the ODBC driver (TestsUseOdbc),
// connections reach the server through its TDS listener instead.
class SimulatedServer {
public:
    explicit SimulatedServer(int datasets = 2, const std::string& dataSource = "SRV01");

    sql::sim::TSimServer& Server() { return server_; }
    sql::sim::TSimServer* operator->() { return &server_; }
    const std::filesystem::path& Root() const { return root_.Path(); }

    std::string ConnectionString(const std::string& login, const std::string& database,
                                 const std::string& application = "Tarnwick Tests") const
    {
        return SimConnectionString(server_, login, database, application);
    }
    std::string Scalar(const std::string& database, const std::string& sql) const
    {
        return SimScalar(server_, database, sql);
    }

private:
    TempFolder root_;
    TScopedService<&sql::SetDriver> driver_;
    TScopedService<&sql::sim::SetSimRoot> simRoot_{root_.Path()};
    sql::sim::TSimServer server_;
    std::unique_ptr<sandbox::TOdbcDoor> odbc_;
};

// Runs posted window-thread work until the condition holds or the time is up.
bool PumpUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

} // namespace tarnwick::test
