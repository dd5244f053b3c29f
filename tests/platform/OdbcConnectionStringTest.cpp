/*
 * Tests building an ODBC connection string from login parameters. Each login field maps to a
 * driver attribute, and the server text is trimmed, its local forms become localhost, and a
 * numeric port is split off. An empty database or application name is left out while an empty
 * password stays. Values that could split the string are braced, and a value the driver could not
 * read back is refused without being quoted.
 */
#include "platform/sql/odbc/OdbcConnectionString.h"
#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::sql;
using namespace tarnwick::sql::odbc;

namespace {

TConnectParams Login(std::string server)
{
    TConnectParams params;
    params.Server = std::move(server);
    params.Database = "TaxMaster";
    params.UserId = "TaxSoft";
    params.Password = "Pw4n8Rz";
    params.ApplicationName = "Tax Utility";
    return params;
}

} // namespace

TEST(OdbcConnectionString, MapsEveryKeyOfTheLogin)
{
    // TDS_Version and ClientCharset follow the login attributes in both driver tests.
    EXPECT_EQ(OdbcConnectionString(Login("SRV01"), "FreeTDS"),
              "Driver={FreeTDS};Server=SRV01;Database=TaxMaster;UID=TaxSoft;PWD=Pw4n8Rz;APP=Tax Utility;"
              "TDS_Version=7.3;ClientCharset=CP1252;");
}

TEST(OdbcConnectionString, ServerFormsReachTheDriver)
{
    struct Case {
        const char* server;
        const char* expected;
    };
    // A valid port moves to Port= and drops any instance name. "(local)", "." and an empty server
    // all become localhost, and a non-numeric or zero port is left inside the server text.
    const Case cases[] = {
        {"SRV01\\TAX", "Server=SRV01\\TAX;"},
        {" SRV01\\TAX ", "Server=SRV01\\TAX;"},
        {"127.0.0.1,1", "Server=127.0.0.1;Port=1;"},
        {"SRV01\\TAX,1433", "Server=SRV01;Port=1433;"},
        {"(local)", "Server=localhost;"},
        {".\\TAX", "Server=localhost\\TAX;"},
        {"", "Server=localhost;"},
        {"SRV01,notaport", "Server=SRV01,notaport;"},
        {"SRV01,0", "Server=SRV01,0;"},
    };
    for (const auto& c : cases) {
        const std::string text = OdbcConnectionString(Login(c.server), "FreeTDS");
        // 17 is the length of "Driver={FreeTDS};", so the substring is whatever server attributes
        // come before "Database=".
        EXPECT_EQ(text.substr(17, text.find("Database=") - 17), c.expected) << c.server;
    }
}

TEST(OdbcConnectionString, LeavesOutEmptyDatabaseAndApplicationButKeepsAnEmptyPassword)
{
    TConnectParams params;
    params.Server = "SRV01";
    params.UserId = "TaxAdmin";
    EXPECT_EQ(OdbcConnectionString(params, "ODBC Driver 18 for SQL Server"),
              "Driver={ODBC Driver 18 for SQL "
              "Server};Server=SRV01;UID=TaxAdmin;PWD=;TDS_Version=7.3;ClientCharset=CP1252;");
}

TEST(OdbcConnectionString, BracesValuesThatWouldSplitTheString)
{
    struct Case {
        const char* value;
        const char* expected;
    };
    // Braces are added for ';', a leading '{', any '}' and leading or trailing spaces, and a '}'
    // inside is doubled. '=' and a byte above 127 need no braces.
    const Case cases[] = {
        {"plain=value", "PWD=plain=value;"},
        {"a;b", "PWD={a;b};"},
        {"{a", "PWD={{a};"},
        {"a}", "PWD={a}};"}, // FreeTDS reads up to the "}" before the ";": the value is a}
        {"a}b", "PWD={a}b};"},
        {" a", "PWD={ a};"},
        {"a ", "PWD={a };"},
        {"Caf\xE9", "PWD=Caf\xE9;"},
    };
    for (const auto& c : cases) EXPECT_EQ(OdbcAttribute("PWD", c.value), c.expected) << c.value;
}

TEST(OdbcConnectionString, RefusesAValueTheDriverCannotReadWithoutNamingIt)
{
    auto params = Login("SRV01");
    // "};" inside a value cannot be braced so that the driver reads it back, so building fails
    // with EOleException. The message names the PWD key but not the value.
    params.Password = "x};y";
    try {
        OdbcConnectionString(params, "FreeTDS");
        FAIL() << "no error";
    } catch (const EOleException& e) {
        EXPECT_NE(e.Message().find("PWD"), std::string::npos);
        EXPECT_EQ(e.Message().find("x};y"), std::string::npos);
    }
}
