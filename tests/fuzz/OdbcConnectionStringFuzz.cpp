// The ODBC side of a connection: the server address read from a Data Source, and the
// attributes written for the driver manager from any login. The input is the server, a NUL,
// the database, a NUL, the user, a NUL, the password, a NUL and the application name.
#include "FuzzSupport.h"
#include "platform/core/Exceptions.h"
#include "platform/sql/odbc/OdbcConnectionString.h"

using namespace tarnwick;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto parts = fuzz::Parts(fuzz::AsText(data, size), 5);
    const sql::odbc::TServerAddress address = sql::odbc::ParseServerAddress(parts[0]);
    fuzz::Require(address.Port >= 0 && address.Port <= 65535, "a port is a port");
    sql::TConnectParams params;
    params.Server = parts[0];
    params.Database = parts[1];
    params.UserId = parts[2];
    params.Password = parts[3];
    params.ApplicationName = parts[4];
    try {
        sql::odbc::OdbcConnectionString(params, "FreeTDS");
    } catch (const EOleException&) {
    }
    return 0;
}
