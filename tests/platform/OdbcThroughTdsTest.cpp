// The production driver (unixODBC and FreeTDS) against the simulator's TDS listener: what the
// system's own tests run through both drivers does not already show.
#include "platform/core/Exceptions.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Query.h"
#include "platform/sql/ValueConversion.h"
#include "platform/sql/odbc/OdbcHandles.h"
#include "platform/sql/sim/SimDriver.h"
#include "platform/sql/sim/tds/TdsListener.h"
#include "sandbox/OdbcDoor.h"
#include "support/platform/ErrorMessage.h"
#include "support/platform/SimulatedServer.h"

#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

#include <atomic>
#include <thread>

using namespace tarnwick;
using namespace tarnwick::sql;

namespace {

// Every byte from 0x80 to 0xFF once, 128 characters in all, so a text column must carry each
// non-ASCII byte unchanged through both drivers.
std::string AllHighBytes()
{
    std::string text;
    for (int c = 0x80; c <= 0xFF; ++c) text += static_cast<char>(c);
    return text;
}

// Runs work and returns the message of the EOleException it is expected to raise, for comparison
// as plain text.
template <typename F> std::string ErrorOf(F&& work)
{
    return test::ErrorMessageOf<EOleException>(std::forward<F>(work));
}

// Each test gets a fresh simulated server and a door opened on its data source and root.
// door.Listener() is the TDS listener whose port the raw ODBC test connects to, and which some
// tests stop mid-session.
class OdbcThroughTds : public ::testing::Test {
protected:
    // door is initialised from sim, which is declared before it, so sim already exists when this
    // initializer runs.
    OdbcThroughTds() : door(sim->DataSource(), sim.Root()) {}

    // Reads the same query straight through the simulator driver, without ODBC or TDS, to produce
    // the expected rows.
    TRowSet ReadThroughSimulator(const std::string& database, const std::string& sql)
    {
        TConnectParams params{sim->DataSource(), database, "TaxAdmin", "r8v3k2p6", "Tests", 15, {}};
        return *sim::TSimDriver(sim.Root()).Connect(params)->Execute(sql, {}, 30).Rows;
    }

    test::SimulatedServer sim;
    sandbox::TOdbcDoor door;
};

} // namespace

TEST_F(OdbcThroughTds, EveryColumnTypeArrivesAsTheSimulatorHoldsIt)
{
    // The table holds integers of each width, bit, float, money, datetime, fixed, variable and
    // wide text, long and legacy text, and binary columns.
    sim->Execute(
        "TaxData1",
        "CREATE TABLE AllTypes (Id INT PRIMARY KEY, Tiny TINYINT, Small SMALLINT, Big BIGINT, Flag BIT, "
        "Ratio FLOAT, Amount MONEY, Moment DATETIME, Fixed CHAR(3), Short VARCHAR(200), Wide NVARCHAR(200), "
        "LongText VARCHAR(20000), LongWide NVARCHAR(10000), Memo TEXT, WideMemo NTEXT, Bin VARBINARY(300), "
        "Picture IMAGE)");
    const std::string high = AllHighBytes();
    const TBytes bytes(high.begin(), high.end());
    // Values follow column order. 9000000000 needs more than 32 bits for BIGINT, and
    // EncodeDate(...) + 0.5 is noon, because the fraction is the part of a day.
    const std::vector<TParameter> values = {
        {TParamType::Integer, 1LL},
        {TParamType::Integer, 255LL},
        {TParamType::Integer, -32768LL},
        {TParamType::Integer, 9000000000LL},
        {TParamType::Boolean, true},
        {TParamType::Float, 2.5e-7},
        {TParamType::Float, 1234.5678},
        {TParamType::DateTime, TSqlDateTime{EncodeDate(2024, 2, 29) + 0.5}},
        {TParamType::Text, std::string("abc")},
        {TParamType::Text, high},
        {TParamType::Text, high},
        {TParamType::LargeText, std::string(20000, '\xE9')},
        {TParamType::LargeText, high + std::string(9000, 'x')},
        {TParamType::LargeText, high},
        {TParamType::LargeText, high},
        {TParamType::Bytes, bytes},
        {TParamType::Bytes, TBytes(100000, 0x81)}};
    sim->Execute("TaxData1",
                 "INSERT INTO AllTypes VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", values);
    // Empty text and NULL are different values; a row of NULLs has every column.
    sim->Execute("TaxData1", "INSERT INTO AllTypes (Id, Short, Memo) VALUES (2, '', '')");

    TADOConnection connection;
    connection.SetConnectionString(sim.ConnectionString("TaxAdmin", "TaxData1"));
    const std::string select = "SELECT * FROM AllTypes ORDER BY Id";
    // This is the ODBC path: a connection string to the listener. The expected rows come from the
    // simulator directly, so comparing them shows what the TDS round trip changes.
    TBatchResult odbc = connection.ExecuteBatch(select, {}, 30);
    const TRowSet expected = ReadThroughSimulator("TaxData1", select);
    ASSERT_TRUE(odbc.Rows);
    ASSERT_EQ(odbc.Rows->Rows.size(), 2u);
    // Columns are walked in the expected order, so names and types must match position by
    // position.
    for (std::size_t c = 0; c < expected.Columns.size(); ++c) {
        const std::string& name = expected.Columns[c].Name;
        EXPECT_EQ(odbc.Rows->Columns[c].Name, name);
        EXPECT_EQ(odbc.Rows->Columns[c].Type, expected.Columns[c].Type) << name;
        for (std::size_t r = 0; r < 2; ++r) {
            const TValue& got = odbc.Rows->Rows[r][c];
            const TValue& want = expected.Rows[r][c];
            EXPECT_EQ(IsNull(got), IsNull(want)) << name << " row " << r;
            if (IsNull(want)) continue;
            // Datetimes may differ by 1.0/86400/300 of a day, which is 1/300 of a second. Doubles
            // compare to within a few ulps, and bytes and everything else compare exactly.
            if (std::holds_alternative<TSqlDateTime>(want))
                EXPECT_NEAR(ValueToDateTime(got), ValueToDateTime(want), 1.0 / 86400 / 300) << name;
            else if (std::holds_alternative<double>(want))
                EXPECT_DOUBLE_EQ(ValueToFloat(got), ValueToFloat(want)) << name;
            else if (std::holds_alternative<TBytes>(want))
                EXPECT_EQ(ValueToBytes(got), ValueToBytes(want)) << name;
            else
                EXPECT_EQ(ValueToString(got), ValueToString(want)) << name << " row " << r;
        }
    }
    // Row 2 set Short (column 9) to '' and left Wide (column 10) unset, so one must read as empty
    // text and the other as NULL.
    EXPECT_EQ(ValueToString(odbc.Rows->Rows[1][9]), "");
    EXPECT_TRUE(IsNull(odbc.Rows->Rows[1][10]));
}

TEST_F(OdbcThroughTds, StatementsWithoutRowsCountWhatTheyChanged)
{
    TADOConnection connection;
    connection.SetConnectionString(sim.ConnectionString("TaxSoft", "TaxData1"));
    // Each insert reports one row. The update without a filter touches both rows, and a filter
    // that matches nothing gives 0.
    EXPECT_EQ(connection.Execute("INSERT INTO KQ01 (ClientCode) VALUES ('A1')"), 1);
    EXPECT_EQ(connection.Execute("INSERT INTO KQ01 (ClientCode) VALUES ('A2')"), 1);
    EXPECT_EQ(connection.Execute("UPDATE KQ01 SET ClientName = 'x'"), 2);
    EXPECT_EQ(connection.Execute("UPDATE KQ01 SET ClientName = 'y' WHERE 1 = 0"), 0);
    // A statement that changes no rows at all, such as PRINT, reports -1 rather than 0.
    EXPECT_EQ(connection.Execute("PRINT 'nothing changes'"), -1);
    TADOQuery remove(&connection);
    // ":Code" is a named parameter bound through ParamByName, and ExecSQL also returns the
    // affected count.
    remove.SetSQLText("DELETE FROM KQ01 WHERE ClientCode = :Code");
    remove.ParamByName("Code").SetAsString("A1");
    EXPECT_EQ(remove.ExecSQL(), 1);
}

TEST_F(OdbcThroughTds, ARowLockHeldByALiveApplicationEndsInTheCommandTimeout)
{
    sim->Execute("TaxMaster",
                 "INSERT INTO AppsInUse (Computer, Handle, User, Application) VALUES ('PC1', 5, 'a', "
                 "'Tax')");
    // The simulator holds a row lock on the inserted row and makes lock waits real, so the
    // pessimistic delete blocks until its 1-second command timeout.
    sim->HoldAppsInUseLock("PC1", 5);
    sim->SetRealLockWaits(true);
    TADOConnection master;
    master.SetConnectionString(sim.ConnectionString("TaxSoft", "TaxMaster"));
    TADOQuery list(&master);
    list.CommandTimeout = 1;
    // READUNCOMMITTED lets the listing read past the held lock, so it returns the row instead of
    // timing out.
    list.SetSQLText("SELECT * FROM AppsInUse WITH (READUNCOMMITTED)");
    list.Open();
    EXPECT_EQ(list.RecordCount(), 1u);
    TADOQuery remove(&master);
    remove.LockType = TLockType::Pessimistic;
    remove.CommandTimeout = 1;
    remove.SetSQLText("DELETE FROM AppsInUse WHERE Computer='PC1' AND Handle=5");
    EXPECT_EQ(ErrorOf([&] { remove.ExecSQL(); }), "Query timeout expired");
    // The cancel left the session in step: the next statement gets its own answer.
    EXPECT_EQ(master.ExecuteRecordset("SELECT COUNT(*) FROM KQ22")->Fields(0).AsInteger(), 2);
    // Once the locks are released, the same query object runs again and deletes the one row.
    sim->ReleaseRowLocks();
    EXPECT_EQ(remove.ExecSQL(), 1);
}

TEST_F(OdbcThroughTds, ReadUncommittedSeesWhatAnOpenTransactionWrote)
{
    TADOConnection writer;
    writer.SetConnectionString(sim.ConnectionString("TaxAdmin", "TaxMaster"));
    // The writer's insert is still pending while the reader opens its own transaction. The count
    // of 0 afterwards shows the rollback reached the server, and the later count of 1 shows a
    // commit does.
    writer.BeginTrans();
    writer.Execute("INSERT INTO MasterSettings (Name, Value) VALUES ('Pending', '1')");
    TADOConnection reader;
    reader.SetConnectionString(sim.ConnectionString("TaxSoft", "TaxMaster"));
    reader.IsolationLevel = TIsolationLevel::ReadUncommitted;
    reader.BeginTrans();
    EXPECT_TRUE(writer.InTransaction());
    writer.RollbackTrans();
    reader.CommitTrans();
    EXPECT_EQ(sim.Scalar("TaxMaster", "SELECT COUNT(*) FROM MasterSettings WHERE Name = 'Pending'"), "0");
    writer.BeginTrans();
    writer.Execute("INSERT INTO MasterSettings (Name, Value) VALUES ('Kept', '1')");
    writer.CommitTrans();
    EXPECT_EQ(sim.Scalar("TaxMaster", "SELECT COUNT(*) FROM MasterSettings WHERE Name = 'Kept'"), "1");
}

TEST_F(OdbcThroughTds, AListenerStoppedMidSessionLosesTheConnection)
{
    TADOConnection connection;
    connection.SetConnectionString(sim.ConnectionString("TaxSoft", "TaxMaster"));
    connection.Open();
    // Stopping the listener after Open cuts the live session, so the next statement must fail with
    // the connection-failure prefix.
    door.Listener().Stop();
    const std::string error = ErrorOf([&] { connection.Execute("SELECT 1"); });
    EXPECT_TRUE(error.starts_with("Connection failure: ")) << error;
}

TEST_F(OdbcThroughTds, AListenerStoppedInsideATransactionLosesTheConnectionAtTheCommit)
{
    TADOConnection connection;
    connection.SetConnectionString(sim.ConnectionString("TaxAdmin", "TaxMaster"));
    connection.Open();
    connection.BeginTrans();
    EXPECT_EQ(connection.Execute("UPDATE KQ22 SET Description = 'pending'"), 2);
    // The update succeeds inside the transaction before the link is cut, so it is the commit that
    // must report the lost connection.
    door.Listener().Stop();
    const std::string error = ErrorOf([&] { connection.CommitTrans(); });
    EXPECT_TRUE(error.starts_with("Connection failure: ")) << error;
}

TEST_F(OdbcThroughTds, FiftyClientsAtOnceAllGetTheirAnswers)
{
    // Every thread connects through the same driver object but opens its own session.
    const auto driver = SharedDriver();
    const TConnectParams params{sim->DataSource(), "TaxData1", "TaxSoft", "Pw4n8Rz", "Load", 30, {}};
    // Atomic because all 50 threads increment it concurrently.
    std::atomic<int> answered = 0;
    std::vector<std::thread> clients;
    for (int i = 0; i < 50; ++i)
        clients.emplace_back([&, i] {
            try {
                auto session = driver->Connect(params);
                // Each query echoes the thread's index, so an answer delivered to the wrong
                // session would not match i. KQ22 is expected to hold 2 rows.
                const std::string sql = "SELECT " + std::to_string(i) +
                                        " AS Client, COUNT(*) AS Datasets FROM "
                                        "TaxMaster.dbo.KQ22";
                const TBatchResult result = session->Execute(sql, {}, 30);
                if (result.Rows && ValueToInt64(result.Rows->Rows.at(0).at(0)) == i &&
                    ValueToInt64(result.Rows->Rows.at(0).at(1)) == 2)
                    ++answered;
            } catch (const std::exception&) {
                // Counted as unanswered.
            }
        });
    // Joining every thread before the check keeps the captured locals alive while the threads
    // still use them.
    for (auto& client : clients) client.join();
    EXPECT_EQ(answered, 50);
}

TEST_F(OdbcThroughTds, PreparedStatementsRunAgainWithNewValues)
{
    // FreeTDS prepares with sp_prepexec, runs again with sp_execute (by name) and ends with
    // sp_unprepare.
    using namespace tarnwick::sql::odbc;
    // Raw ODBC calls skip the program's own session code, so the test controls preparation and
    // parameter binding directly.
    auto environment = TOdbcEnvironment::Instance();
    auto connection = AllocateHandle<SQL_HANDLE_DBC>(SQL_HANDLE_ENV, environment->Handle());
    // The listener's port differs per test, so the connection string is built from it. TDS_Version
    // selects the protocol version FreeTDS speaks.
    std::string text = "Driver={FreeTDS};Server=127.0.0.1;Port=" + std::to_string(door.Listener().Port()) +
                       ";UID=TaxSoft;PWD=Pw4n8Rz;Database=TaxMaster;TDS_Version=7.3;";
    ASSERT_TRUE(
        SQL_SUCCEEDED(SQLDriverConnect(connection.Get(), nullptr, reinterpret_cast<SQLCHAR*>(text.data()),
                                       SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)));
    {
        auto statement = AllocateHandle<SQL_HANDLE_STMT>(SQL_HANDLE_DBC, connection.Get());
        std::string sql = "SELECT Description FROM KQ22 WHERE DataNumber = ?";
        ASSERT_TRUE(
            SQL_SUCCEEDED(SQLPrepare(statement.Get(), reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS)));
        // number and indicator are bound by address, so each SQLExecute reads the current loop
        // value. Both must outlive the statement handle.
        SQLINTEGER number = 0;
        SQLLEN indicator = 0;
        ASSERT_TRUE(SQL_SUCCEEDED(SQLBindParameter(statement.Get(), 1, SQL_PARAM_INPUT, SQL_C_SLONG,
                                                   SQL_INTEGER, 0, 0, &number, 0, &indicator)));
        for (number = 1; number <= 2; ++number) {
            ASSERT_TRUE(SQL_SUCCEEDED(SQLExecute(statement.Get()))) << number;
            ASSERT_TRUE(SQL_SUCCEEDED(SQLFetch(statement.Get())));
            // SQLGetData with SQL_C_CHAR null-terminates within the buffer, so std::string can
            // read it directly.
            char description[32] = {};
            SQLLEN length = 0;
            ASSERT_TRUE(SQL_SUCCEEDED(
                SQLGetData(statement.Get(), 1, SQL_C_CHAR, description, sizeof(description), &length)));
            EXPECT_EQ(std::string(description), "Dataset" + std::to_string(number));
            // The open cursor must be closed before the prepared statement can run again.
            SQLCloseCursor(statement.Get());
        }
    }
    SQLDisconnect(connection.Get());
    // The log is expected to hold two entries in all for two executions, the second being the
    // parameterised query text as prepared.
    const auto log = sim->Statements();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].Text, "SELECT Description FROM KQ22 WHERE DataNumber = ?");
}
