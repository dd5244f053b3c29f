/*
 * Checks the ODBC driver's connect failures through real sockets and the driver manager, and
 * checks its mapping of column types. ConnectFailure turns a Connect call into the message of the
 * EOleException it raises, so each connect test compares plain text. ClosedPort supplies a
 * complete parameter set that the other tests reuse and adjust. SilentServer binds a free loopback
 * port and listens without ever accepting, so a client's TCP connect completes but no login reply
 * ever comes. The environment test scopes the driver-name variable, so its earlier value is back
 * after each block.
 */
#include "platform/sql/odbc/OdbcDriver.h"
#include "platform/core/Exceptions.h"
#include "platform/sql/odbc/OdbcDataTypes.h"
#include "support/platform/ScopedEnvironment.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sqlext.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>

using namespace tarnwick;
using namespace tarnwick::sql;
using namespace tarnwick::sql::odbc;

namespace {

// The message of the failure a connect raises, or nothing when it connected.
std::optional<std::string> ConnectFailure(IDriver& driver, const TConnectParams& params)
{
    // Only EOleException counts as a connect failure; any other exception escapes and fails the
    // test.
    try {
        driver.Connect(params);
    } catch (const EOleException& e) {
        return e.Message();
    }
    return std::nullopt;
}

TConnectParams ClosedPort()
{
    TConnectParams params;
    // Server takes "host,port". The closed-port test expects nothing to listen on port 1, so the
    // connect is refused rather than timing out.
    params.Server = "127.0.0.1,1";
    params.Database = "TaxMaster";
    params.UserId = "TaxSoft";
    params.Password = "Pw4n8Rz";
    params.ApplicationName = "Tax Utility";
    params.ConnectionTimeout = 30;
    return params;
}

// A local port that accepts connections and never answers: a server that has gone silent.
class SilentServer {
public:
    // Binding the zeroed address, whose port is 0, lets the kernel pick a free port; getsockname
    // then reads back which one it chose.
    SilentServer() : socket_(socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        // The backlog lets the kernel complete handshakes without accept ever being called, so the
        // client sees an open connection that never speaks. If any step fails, port_ stays 0, and
        // the test asserts against that before connecting.
        const bool ready = socket_ >= 0 &&
                           bind(socket_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
                           listen(socket_, 4) == 0 &&
                           getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0;
        port_ = ready ? ntohs(address.sin_port) : 0;
    }
    ~SilentServer()
    {
        if (socket_ >= 0) close(socket_);
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    int Port() const { return port_; }

private:
    int socket_;
    int port_ = 0;
};

} // namespace

TEST(OdbcDriver, ASilentServerFailsOnceTheConnectionTimeoutPasses)
{
    SilentServer server;
    ASSERT_NE(server.Port(), 0);
    auto params = ClosedPort();
    params.Server = "127.0.0.1," + std::to_string(server.Port());
    // With a 1-second timeout the login wait ends quickly, and the expected text is the
    // login-timeout wording rather than the unreachable-server one.
    params.ConnectionTimeout = 1;
    EXPECT_EQ(ConnectFailure(*MakeOdbcDriver("FreeTDS"), params), "Login timeout expired");
}

TEST(OdbcDriver, AClosedPortFailsAsAServerThatDoesNotExist)
{
    EXPECT_EQ(ConnectFailure(*MakeOdbcDriver("FreeTDS"), ClosedPort()),
              "SQL Server does not exist or access denied.");
}

TEST(OdbcDriver, AnUnknownDriverNameFailsWithTheDriverManagersText)
{
    const auto message = ConnectFailure(*MakeOdbcDriver("No Such Tarnwick Driver"), ClosedPort());
    ASSERT_TRUE(message.has_value());
    EXPECT_NE(message->find("No Such Tarnwick Driver"), std::string::npos) << *message;
    // The driver manager's bracketed origin prefixes must be stripped, so the message may not
    // start with '['.
    EXPECT_NE(message->front(), '[') << *message;
}

TEST(OdbcDriver, DriverNameComesFromTheEnvironmentWhenSet)
{
    {
        // When the variable is unset the default name is FreeTDS. When it is set, even to a full
        // library path, the value is returned as given.
        const test::ScopedEnvironment unset("TARNWICK_ODBC_DRIVER", std::nullopt);
        EXPECT_EQ(DefaultOdbcDriverName(), "FreeTDS");
    }
    const test::ScopedEnvironment path("TARNWICK_ODBC_DRIVER",
                                       "/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so");
    EXPECT_EQ(DefaultOdbcDriverName(), "/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so");
}

TEST(OdbcDriver, ColumnTypesMapToTheBoundarysTypes)
{
    struct Case {
        int sqlType;
        unsigned long long size;
        int digits;
        TDataType expected;
    };
    // Exact numerics map by width and scale. NUMERIC(18,0) fits in 64 bits and stays Integer,
    // while 38 digits, or a nonzero scale such as DECIMAL(19,4), becomes Float.
    const Case cases[] = {
        {SQL_BIT, 1, 0, TDataType::Boolean},
        {SQL_INTEGER, 10, 0, TDataType::Integer},
        {SQL_BIGINT, 19, 0, TDataType::Integer},
        {SQL_NUMERIC, 18, 0, TDataType::Integer}, // identity numeric(18,0)
        {SQL_NUMERIC, 38, 0, TDataType::Float},   // too wide for 64 bits
        {SQL_DECIMAL, 19, 4, TDataType::Float},   // money
        {SQL_FLOAT, 15, 0, TDataType::Float},
        {SQL_TYPE_TIMESTAMP, 23, 3, TDataType::DateTime},
        {SQL_WVARCHAR, 50, 0, TDataType::Text},
        {SQL_GUID, 36, 0, TDataType::Text},
        {SQL_WLONGVARCHAR, 1073741823, 0, TDataType::LargeText}, // ntext
        {SQL_LONGVARBINARY, 2147483647, 0, TDataType::Bytes},    // image
        {SQL_BINARY, 8, 0, TDataType::Bytes},                    // timestamp
    };
    for (const auto& c : cases)
        EXPECT_EQ(DataTypeOfSqlType(c.sqlType, c.size, c.digits), c.expected) << c.sqlType << " " << c.size;
}
