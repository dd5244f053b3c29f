/*
 * Builds connection strings for a simulated SQL server, runs single-value queries against it,
 * reads its statement log, and provides a fixture that stands one up, plus a loop that runs posted
 * work while it waits. The fixture's members are built in declaration order: the temporary folder,
 * the simulator installed as driver, the simulator root set to that folder, and then the server
 * created in that root. The server therefore depends on the members declared before it. The free
 * functions only read the server, so any fixture that holds one can use them.
 */
#include "support/platform/SimulatedServer.h"
#include "support/platform/TestDriver.h"

#include "platform/core/MainThreadQueue.h"
#include "platform/sql/ValueConversion.h"
#include "platform/sql/sim/SimDriver.h"
#include "platform/sql/sim/SimLogins.h"
#include "platform/sql/sim/SuiteSchema.h"

#include <algorithm>
#include <thread>

namespace tarnwick::test {

std::string SimConnectionString(const sql::sim::TSimServer& server, const std::string& login,
                                const std::string& database, const std::string& application)
{
    // A login the simulator does not know still yields a complete string, with an empty password
    // field.
    const auto known = sql::sim::FindSimLogin(login);
    return "Provider=SQLOLEDB.1;Password=" + (known ? known->Password : std::string()) +
           ";Persist Security Info=True;User ID=" + login + ";Initial Catalog=" + database +
           ";Data Source=" + server.DataSource() + ";OLE DB Services=-2;Application Name=" + application +
           ";";
}

std::string SimScalar(const sql::sim::TSimServer& server, const std::string& database, const std::string& sql)
{
    // Only the first value of the first row of the first result set is read. When there is no set,
    // or the first set has no rows, the result is empty text, which callers cannot tell apart from
    // an empty value.
    const auto outcome = server.Execute(database, sql);
    if (outcome.Sets.empty() || outcome.Sets.front().Rows.empty()) return {};
    return sql::ValueToString(outcome.Sets.front().Rows.front().front());
}

bool BuiltInUpdateApplied(const sql::sim::TSimServer& server)
{
    // Judged only by the column's leading declaration. A missing row gives empty text and
    // therefore false.
    return SimScalar(server, "TaxReadOnly",
                     "SELECT Schematron FROM DefaultReturns WHERE TaxYear=2025 AND ReturnType='SA100'")
        .starts_with("<?xml");
}

bool BackupTakenBeforeTheScript(const sql::sim::TSimServer& server)
{
    // Copied once, so both searches and the position comparison run over the same sequence.
    const auto log = server.Log();
    const auto backup = std::find_if(log.begin(), log.end(),
                                     [](const auto& entry) { return entry.Application == "Vexholm Backup"; });
    const auto script =
        std::find_if(log.begin(), log.end(), [](const auto& entry) { return entry.Login == "TaxHard"; });
    // Each search stops at its first match, so the earliest backup entry is compared with the
    // earliest entry from the script's login, by position. For example, a backup at entry 0 and
    // the script at entry 3 gives true.
    return backup != log.end() && script != log.end() && backup < script;
}

SimulatedServer::SimulatedServer(int datasets, const std::string& dataSource)
    : driver_(std::make_shared<sql::sim::TSimDriver>()),
      server_(sql::sim::CreateSuiteServer(dataSource, datasets, root_.Path()))
{
    // It is declared last, so it is destroyed before the server it reaches.
    if (TestsUseOdbc()) odbc_ = std::make_unique<sandbox::TOdbcDoor>(dataSource, root_.Path());
    // Cleared so that the statements run while the suite's databases were created do not count
    // toward later log checks.
    server_.ClearLog();
}

bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    // The condition is tested before the clock, so a condition that already holds returns true
    // even with a zero timeout. Once the deadline passes, the function returns false without
    // testing the condition again.
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        // Posted work runs on this thread between checks, so the condition may depend on it. The
        // short sleep keeps the loop from spinning.
        RunPostedWork();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace tarnwick::test
