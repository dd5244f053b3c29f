/*
 * Tests the ADO connection wrapper against a simulated server holding three MasterSettings rows,
 * one of them with a NULL value. A new connection starts closed, unnamed and read-uncommitted, and
 * opens on first use by any query helper. Errors keep their exception class and gain the
 * connection name and the SQL. The scalar helpers turn no row or NULL into a given default or
 * empty text, and queries made from the connection are bound to it.
 */
#include "db/VexholmADOConnection.h"
#include "platform/core/Exceptions.h"
#include "platform/sql/ValueConversion.h"
#include "support/platform/SimulatedServer.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

class VexholmADOConnectionTest : public ::testing::Test {
protected:
    VexholmADOConnectionTest()
    {
        // Sets the string but leaves the connection closed until first use.
        connection.SetConnectionString(sim.ConnectionString("TaxSoft", "TaxMaster"));
        sim->Execute("TaxMaster", "INSERT INTO MasterSettings (Name, Value) VALUES ('Beta', 'two')");
        sim->Execute("TaxMaster", "INSERT INTO MasterSettings (Name, Value) VALUES ('Alpha', 'one')");
        // Gamma's NULL value serves the null-handling tests.
        sim->Execute("TaxMaster", "INSERT INTO MasterSettings (Name, Value) VALUES ('Gamma', NULL)");
        // Clears the setup inserts so that Sent returns only what the test itself sends.
        sim->ClearLog();
    }

    // The batches the server received, in order.
    TStringList Sent()
    {
        TStringList texts;
        for (const auto& entry : sim->Statements()) texts.push_back(entry.Text);
        return texts;
    }

    test::SimulatedServer sim;
    TVexholmADOConnection connection;
};

TEST_F(VexholmADOConnectionTest, MadeClosedUnnamedReadingUncommittedAndOpensOnFirstUse)
{
    EXPECT_EQ(connection.IsolationLevel, sql::TIsolationLevel::ReadUncommitted);
    EXPECT_TRUE(connection.OverrideIsolationDirective);
    EXPECT_EQ(connection.Name, "");
    EXPECT_FALSE(connection.Connected());
    // A scalar query is enough to open the closed connection.
    EXPECT_EQ(connection.GetScalarString("SELECT Value FROM MasterSettings WHERE Name = 'Alpha'"), "one");
    EXPECT_TRUE(connection.Connected());
    // ExecSQL returns the rows affected: Alpha and Beta, but not Gamma.
    EXPECT_EQ(connection.ExecSQL("UPDATE MasterSettings SET Value = 'x' WHERE Name <> 'Gamma'"), 2);
}

TEST_F(VexholmADOConnectionTest, ExecutionErrorsKeepTheirClassAndGainNameAndSql)
{
    const std::string batch = "UPDATE MasterSettings SET Value = 'x'\r\nSELECT * FROM NoSuchTable";
    try {
        connection.ExecSQL(batch);
        FAIL() << "no error";
    } catch (const EOleException& error) {
        // The message is the server text, a blank line, then the name, a colon and the whole
        // batch. The name is empty here.
        EXPECT_EQ(error.Message(), "Invalid object name 'NoSuchTable'.\r\n\r\n: " + batch);
    }

    connection.Name = "MasterCon";
    // Once the connection is named, each of the three helpers reports the failing SQL the same
    // way.
    for (const auto& run : std::vector<std::function<void()>>{
             [&] { connection.HasRows("SELECT NoColumn FROM MasterSettings"); },
             [&] { connection.GetScalarInteger("SELECT NoColumn FROM MasterSettings", 3); },
             [&] { connection.GetScalarString("SELECT NoColumn FROM MasterSettings"); },
         }) {
        try {
            run();
            ADD_FAILURE() << "no error";
        } catch (const EOleException& error) {
            EXPECT_EQ(
                error.Message(),
                "Invalid column name 'NoColumn'.\r\n\r\nMasterCon: SELECT NoColumn FROM MasterSettings");
        }
    }
}

TEST_F(VexholmADOConnectionTest, ConnectFailuresOnFirstUseStartWithTheProviderText)
{
    connection.SetConnectionString(sim.ConnectionString("TaxSoft", "TaxMaster"));
    // A refused login makes first use fail with the provider text, followed by the name and the
    // SQL.
    sim->RefuseLogin("TaxSoft");
    connection.Name = "adoTaxCon";
    try {
        connection.ExecSQL("SELECT 1");
        FAIL() << "no error";
    } catch (const EOleException& error) {
        EXPECT_EQ(error.Message(), "Login failed for user 'TaxSoft'.\r\n\r\nadoTaxCon: SELECT 1");
    }
}

TEST_F(VexholmADOConnectionTest, NoRowAndNullGiveTheDefaultsAndEmptyText)
{
    const std::string noRow = "SELECT Value FROM MasterSettings WHERE Name = 'Missing'";
    EXPECT_FALSE(connection.HasRows(noRow));
    // GetScalar gives NULL both for no row and for a NULL value, so only HasRows tells these two
    // cases apart.
    EXPECT_TRUE(sql::IsNull(connection.GetScalar(noRow)));
    EXPECT_EQ(connection.GetScalarInteger(noRow, -7), -7);
    EXPECT_EQ(connection.GetScalarString(noRow), "");

    const std::string nullValue = "SELECT Value FROM MasterSettings WHERE Name = 'Gamma'";
    EXPECT_TRUE(connection.HasRows(nullValue));
    EXPECT_TRUE(sql::IsNull(connection.GetScalar(nullValue)));
    EXPECT_EQ(connection.GetScalarInteger(nullValue, 11), 11);
    EXPECT_EQ(connection.GetScalarString(nullValue), "");

    // Only the first column of the first row counts.
    EXPECT_EQ(connection.GetScalarInteger("SELECT COUNT(*), 'ignored' FROM MasterSettings", 0), 3);
    // ORDER BY decides which row comes first, giving Alpha.
    EXPECT_EQ(connection.GetScalarString("SELECT Name FROM MasterSettings ORDER BY Name"), "Alpha");
}

TEST_F(VexholmADOConnectionTest, EmptySqlGivesARecordsetNeverOpened)
{
    // Empty SQL gives a recordset that was never opened and sends nothing to the server. HasRows
    // on empty SQL throws.
    const sql::TRecordsetPtr rows = connection.OpenRecordset("");
    EXPECT_FALSE(rows->IsOpen());
    EXPECT_THROW(connection.HasRows(""), Exception);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(VexholmADOConnectionTest, ScalarThatIsNoNumberNamesTheValue)
{
    connection.Name = "MasterCon";
    const std::string sql = "SELECT Value FROM MasterSettings WHERE Name = 'Beta'";
    try {
        connection.GetScalarInteger(sql, 0);
        FAIL() << "no error";
    } catch (const EConvertError& error) {
        // The message holds the converter text, the value in brackets, then the name and SQL, each
        // on its own tab-indented line.
        EXPECT_EQ(error.Message(), "'two' is not a valid integer value\r\n\t(two)\r\n\tMasterCon: " + sql);
    }
    sim->Execute("TaxMaster", "UPDATE MasterSettings SET Value = 'abc' WHERE Name = 'Beta'");
    connection.Name = "";
    try {
        connection.GetScalarInteger(sql, 0);
        FAIL() << "no error";
    } catch (const EConvertError& error) {
        // With an empty name, the last line still keeps its colon.
        EXPECT_TRUE(error.Message().ends_with("\r\n\t(abc)\r\n\t: " + sql)) << error.Message();
    }
}

TEST_F(VexholmADOConnectionTest, ScalarTooLargeForAnIntegerNamesOnlyTheConnection)
{
    connection.Name = "ReadOnlyCon";
    // 3000000000 exceeds a 32-bit int. Unlike a conversion error, the overflow message ends with
    // the name and SQL without repeating the value in brackets.
    const std::string sql = "SELECT 3000000000";
    try {
        connection.GetScalarInteger(sql, 0);
        FAIL() << "no error";
    } catch (const sql::EVariantOverflowError& error) {
        EXPECT_TRUE(error.Message().starts_with("Overflow while converting")) << error.Message();
        EXPECT_TRUE(error.Message().ends_with(")\r\n\tReadOnlyCon: " + sql)) << error.Message();
        EXPECT_EQ(error.Message().find("(3000000000)"), std::string::npos);
    }
}

TEST_F(VexholmADOConnectionTest, IsolationDirectiveOnlyWhereTheConnectionNeedsIt)
{
    // The hook shows what AddIsolationDirective does to each batch before it is sent.
    connection.OnWillExecute = [this](sql::TADOConnection&, std::string& text) {
        connection.AddIsolationDirective(text);
    };
    // Read uncommitted needs no directive, so SELECT 1 is sent unchanged. Under the other two
    // levels, the read-uncommitted directive and a line break are prepended.
    connection.ExecSQL("SELECT 1");
    connection.IsolationLevel = sql::TIsolationLevel::Serializable;
    connection.ExecSQL("SELECT 2");
    connection.IsolationLevel = sql::TIsolationLevel::ReadCommitted;
    EXPECT_TRUE(connection.HasRows("SELECT 3"));

    // Without the hook, ApplyIsolationDirective sends the directive as its own batch while
    // OverrideIsolationDirective is true. Once that flag is cleared, nothing is sent.
    connection.OnWillExecute = nullptr;
    connection.ApplyIsolationDirective();
    connection.OverrideIsolationDirective = false;
    connection.ApplyIsolationDirective();

    EXPECT_EQ(Sent(), (TStringList{
                          "SELECT 1",
                          " SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED\r\nSELECT 2",
                          " SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED\r\nSELECT 3",
                          " SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED",
                      }));
}

TEST_F(VexholmADOConnectionTest, StringListTakesTheFirstColumnInRowOrderAfterClearing)
{
    // The leftover entry shows that the list is cleared before it is filled.
    TStringList list{"left over"};
    connection.GetStringList(
        list, "SELECT Name, Value FROM MasterSettings WHERE Name <> 'Gamma' ORDER BY Name DESC");
    EXPECT_EQ(list, (TStringList{"Beta", "Alpha"}));
    connection.GetStringList(list, "SELECT Value FROM MasterSettings ORDER BY Name");
    // Gamma's NULL value becomes empty text.
    EXPECT_EQ(list, (TStringList{"one", "two", ""}));
    connection.GetStringList(list, "SELECT Name FROM MasterSettings WHERE Name = 'Missing'");
    EXPECT_TRUE(list.empty());
    list = {"kept?"};
    // The list is cleared even when the query fails.
    EXPECT_THROW(connection.GetStringList(list, "SELECT Name FROM NoSuchTable"), EOleException);
    EXPECT_TRUE(list.empty());
}

TEST_F(VexholmADOConnectionTest, QueriesAreBoundToTheConnection)
{
    // NewQuery gives an optimistic-lock query and NewReadOnlyQuery a read-only one. The
    // parameterized read shows the bound connection in use.
    const auto query = connection.NewQuery();
    const auto readOnly = connection.NewReadOnlyQuery();
    ASSERT_NE(query, nullptr);
    ASSERT_NE(readOnly, nullptr);
    EXPECT_EQ(query->Connection(), &connection);
    EXPECT_EQ(query->LockType, sql::TLockType::Optimistic);
    EXPECT_EQ(readOnly->Connection(), &connection);
    EXPECT_EQ(readOnly->LockType, sql::TLockType::ReadOnly);
    readOnly->SetSQLText("SELECT Value FROM MasterSettings WHERE Name = :Name");
    readOnly->ParamByName("Name").SetAsString("Alpha");
    readOnly->Open();
    EXPECT_EQ(readOnly->Fields(0).AsString(), "one");
}

} // namespace
} // namespace tarnwick
