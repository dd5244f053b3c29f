/*
 * Connects sessions through ODBC to a named driver. Connect allocates a connection handle under
 * the shared environment and sets the login and connection timeouts. It then maps the server
 * through TARNWICK_ODBC_SERVERS, builds the connection string and connects without prompting. Only
 * after a successful connect does the handle move into a TOdbcSession, which runs one setup
 * statement before it is returned.
 */
#include "platform/sql/odbc/OdbcDriver.h"

#include "platform/core/CodePage.h"
#include "platform/os/Environment.h"
#include "platform/sql/odbc/OdbcConnectionString.h"
#include "platform/sql/odbc/OdbcSession.h"

#include <algorithm>
#include <cstdint>

namespace tarnwick::sql::odbc {

namespace {

class TOdbcDriver : public IDriver {
public:
    explicit TOdbcDriver(std::string driverName) : driverName_(std::move(driverName)) {}

    std::unique_ptr<ISession> Connect(const TConnectParams& params) override
    {
        auto environment = TOdbcEnvironment::Instance();
        auto connection = AllocateHandle<SQL_HANDLE_DBC>(SQL_HANDLE_ENV, environment->Handle());
        SQLHDBC handle = connection.Get();
        // Without a login timeout a server that never answers holds the caller forever.
        const auto timeout =
            reinterpret_cast<SQLPOINTER>(static_cast<std::uintptr_t>(std::max(params.ConnectionTimeout, 0)));
        CheckOdbc(SQLSetConnectAttrW(handle, SQL_ATTR_LOGIN_TIMEOUT, timeout, 0), SQL_HANDLE_DBC, handle);
        CheckOdbc(SQLSetConnectAttrW(handle, SQL_ATTR_CONNECTION_TIMEOUT, timeout, 0), SQL_HANDLE_DBC,
                  handle);
        TConnectParams mapped = params;
        // Only the server is replaced, on a copy, so the caller's parameters stay as given. An
        // unset variable gives an empty mapping, which leaves the name unchanged.
        mapped.Server = MappedServer(params.Server, os::EnvironmentOr("TARNWICK_ODBC_SERVERS", ""));
        // The driver manager is called through its wide entry point, so the narrow text is widened
        // here.
        std::u16string text = Utf16FromAnsi(OdbcConnectionString(mapped, driverName_));
        CheckOdbc(SQLDriverConnectW(handle, nullptr, reinterpret_cast<SQLWCHAR*>(text.data()),
                                    static_cast<SQLSMALLINT>(text.size()), nullptr, 0, nullptr,
                                    SQL_DRIVER_NOPROMPT),
                  SQL_HANDLE_DBC, handle, TOdbcStage::Connect);
        // The environment's shared pointer moves into the session alongside the connection, so the
        // environment lives at least as long as the session.
        auto session = std::make_unique<TOdbcSession>(std::move(environment), std::move(connection));
        // Result sets then name their base tables, which query objects need to post edits.
        session->Execute("SET NO_BROWSETABLE ON", {}, params.ConnectionTimeout);
        return session;
    }

private:
    std::string driverName_;
};

} // namespace

// Falls back to the driver name "FreeTDS" when TARNWICK_ODBC_DRIVER is unset.
std::string DefaultOdbcDriverName() { return os::EnvironmentOr("TARNWICK_ODBC_DRIVER", "FreeTDS"); }

std::shared_ptr<IDriver> MakeOdbcDriver(std::string driverName)
{
    return std::make_shared<TOdbcDriver>(std::move(driverName));
}

} // namespace tarnwick::sql::odbc
