/*
 * Tests the ADO-style query layer against a simulated database server. It covers parameter marker
 * parsing, binding of text, blobs and long memos, row navigation and requery, Insert/Edit/Post
 * turned into statements on the base table, read-only refusals, and command timeouts. The fixture
 * points one connection at a dataset database, and tests that need the master database open their
 * own connection. The simulator records every statement sent, so tests check both the stored data
 * and the exact SQL text produced.
 */
#include "platform/sql/Query.h"
#include "platform/core/Exceptions.h"
#include "platform/sql/ValueConversion.h"
#include "support/platform/SimulatedServer.h"

#include <gtest/gtest.h>

using namespace tarnwick;
using namespace tarnwick::sql;

namespace {

class Query : public ::testing::Test {
protected:
    // Each test connects to this database through a connection string that the simulator supplies.
    Query() { connection.SetConnectionString(sim.ConnectionString("TaxSoft", "TaxData1")); }

    test::SimulatedServer sim;
    TADOConnection connection;
};

// Starts at 1, so the string holds every byte value except NUL. A text parameter must carry all of
// them through unchanged.
std::string AllBytesText()
{
    std::string text;
    for (int c = 1; c < 256; ++c) text += static_cast<char>(c);
    return text;
}

// Holds bytes 0 to 255 plus a trailing zero, 257 in all, so the blob round trip must keep embedded
// and final zero bytes.
TBytes AllBytes()
{
    TBytes bytes;
    for (int c = 0; c < 256; ++c) bytes.push_back(static_cast<std::uint8_t>(c));
    bytes.push_back(0);
    return bytes;
}

} // namespace

// Only a :Name outside quotes, bracketed identifiers and line comments becomes '?'. The '::' cast
// is left alone, and a repeated name is listed once per occurrence.
TEST(QueryParameters, ParsesNamedMarkersOutsideQuotesAndComments)
{
    const TParsedSql parsed = ParseParameters("UPDATE T SET A=:Xml, B=':Not', [C:d]=:Value -- :Comment\r\n"
                                              "WHERE X=:Xml AND Y::int = 1");
    // The text keeps its CRLF and its comment, and only the three real markers are replaced.
    EXPECT_EQ(parsed.Text, "UPDATE T SET A=?, B=':Not', [C:d]=? -- :Comment\r\nWHERE X=? AND Y::int = 1");
    EXPECT_EQ(parsed.Markers, (std::vector<std::string>{"Xml", "Value", "Xml"}));
}

TEST_F(Query, ParametersOfEveryKindRoundTripByteForByte)
{
    sim->Execute("TaxData1",
                 "INSERT INTO KQ07 (AutoNumber, ClientNumber, PeriodId, DataType) VALUES (10, 1, 2019, 169);"
                 "INSERT INTO TaxReturns (ClientNumber, TaxYear) VALUES (1, 2018)");
    TADOQuery update(&connection);
    update.SetSQLText("Update Kq07 Set Memo1 = :Xml, ReadyForProcessing = 0 Where AutoNumber = :Value");
    // Xml and Value each appear once, so the query has two parameters.
    ASSERT_EQ(update.ParameterCount(), 2u);
    update.ParamByName("Xml").SetAsString(AllBytesText());
    // Parameter lookup ignores case, so "value" finds :Value.
    update.ParamByName("value").SetAsInteger(10);
    // ExecSQL returns the number of rows affected, here the single KQ07 row inserted above.
    EXPECT_EQ(update.ExecSQL(), 1);

    TADOQuery blob(&connection);
    // SetSQL takes separate lines, and the statement sent joins them with CRLF and ends with one,
    // as the check below shows.
    blob.SetSQL({"UPDATE TaxReturns SET ReturnData=:argXml",
                 "WHERE ClientNumber=:argClientNumber And TaxYear =:argTaxYear"});
    blob.ParamByName("argXml").SetAsBlob(AllBytes());
    blob.ParamByName("argClientNumber").SetAsInteger(1);
    blob.ParamByName("argTaxYear").SetAsInteger(2018);
    EXPECT_EQ(blob.ExecSQL(), 1);
    EXPECT_EQ(sim->Statements().back().Text,
              "UPDATE TaxReturns SET ReturnData=?\r\nWHERE ClientNumber=? And TaxYear =?\r\n");

    TADOQuery memo(&connection);
    // :Number and :Name each appear twice. Setting each by name once must bind both occurrences,
    // because the row is read back below.
    memo.SetSQLText("UPDATE KQ01 SET ClientName = :Name WHERE ClientNumber = :Number;"
                    "INSERT INTO KQ01 (ClientNumber, ClientName) VALUES (:Number, :Name)");
    // A memo of 100000 bytes, each above 127, must come back unchanged.
    memo.ParamByName("Name").SetAsMemo(std::string(100000, '\xA3'));
    memo.ParamByName("Number").SetAsInteger(2);
    memo.ExecSQL();

    TADOQuery read(&connection);
    read.LockType = TLockType::ReadOnly;
    read.SetSQLText("Select Memo1, ReadyForProcessing From KQ07 where AutoNumber = 10");
    read.Open();
    EXPECT_EQ(read.FieldByName("Memo1").AsString(), AllBytesText());
    // The update set ReadyForProcessing to 0, which reads back as false.
    EXPECT_FALSE(read.FieldByName("ReadyForProcessing").AsBoolean());
    read.Close();
    read.SetSQLText("Select ReturnData FROM [TaxReturns] WHERE (ClientNumber = 1 And TaxYear = 2018)");
    read.Open();
    EXPECT_EQ(read.FieldByName("ReturnData").AsBytes(), AllBytes());
    read.Close();
    read.SetSQLText("SELECT ClientName FROM KQ01 WHERE ClientNumber = 2");
    read.Open();
    EXPECT_EQ(read.FieldByName("ClientName").AsString(), std::string(100000, '\xA3'));
}

TEST_F(Query, WalksRowsAndRequeries)
{
    TADOQuery query(&connection);
    // With ParamCheck off the text is not scanned for markers, so no parameters are created and
    // the count below is 0.
    query.ParamCheck = false;
    query.SetSQLText("SELECT Name, Value FROM DatasetSettings WHERE Name <> ':x'\r\nORDER BY Name");
    EXPECT_EQ(query.ParameterCount(), 0u);
    query.Open();
    // The table starts empty, so Open leaves the query at Eof.
    EXPECT_TRUE(query.Eof());
    // With no current row a field still answers: it is null and reads as empty text.
    EXPECT_TRUE(query.FieldByName("Value").IsNull());
    EXPECT_EQ(query.FieldByName("Value").AsString(), "");
    sim->Execute(
        "TaxData1",
        "INSERT INTO DatasetSettings VALUES ('B', '2'); INSERT INTO DatasetSettings VALUES ('A', '1')");
    // Requery runs the same statement again and sees rows inserted after Open. ORDER BY puts A
    // before B even though B was inserted first.
    query.Requery();
    std::vector<std::string> seen;
    for (query.First(); !query.Eof(); query.Next()) seen.push_back(query.FieldByName("name").AsString());
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(query.RecordCount(), 2u);
    EXPECT_THROW(query.FieldByName("Missing"), EDatabaseError);

    TADOQuery update(&connection);
    update.SetSQLText("UPDATE KQ01 SET ClientName = 'x'");
    // An UPDATE that matches no rows returns 0 rather than failing.
    EXPECT_EQ(update.ExecSQL(), 0);
    try {
        // Open needs a statement that returns rows, so an UPDATE raises this message.
        update.Open();
        FAIL() << "an update opened as a result set";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.Message(), "CommandText does not return a result set");
    }
}

TEST_F(Query, InsertAndEditBecomeStatementsOnTheBaseTable)
{
    TADOConnection master;
    master.SetConnectionString(sim.ConnectionString("TaxSoft", "TaxMaster"));
    TADOQuery ids(&master);
    // Insert and Post on this query send statements to the table named in its FROM clause.
    ids.LockType = TLockType::Pessimistic;
    ids.SetSQLText("Select * From UniqueIDs Where TableName = 'KQ20' and FieldName = 'DescNumber'");
    ids.Open();
    // No such row exists yet, so one is inserted.
    ASSERT_TRUE(ids.Eof());
    ids.Insert();
    ids.FieldByName("TableName").SetAsString("KQ20");
    ids.FieldByName("FieldName").SetAsString("DescNumber");
    ids.FieldByName("IDValue").SetAsInteger(1);
    ids.Post();
    ids.Close();
    // Reopening fetches the inserted row, so Edit has a current record.
    ids.Open();
    ids.Edit();
    ids.FieldByName("IDValue").SetAsInteger(ids.FieldByName("IDValue").AsInteger() + 1);
    ids.Post();
    EXPECT_EQ(ids.FieldByName("IDValue").AsInteger(), 2);
    // The update sets only the changed column and locates the row by TableName and FieldName, all
    // passed as parameters.
    EXPECT_EQ(sim->Statements().back().Text,
              "UPDATE [UniqueIDs] SET [IDValue]=? WHERE [TableName]=? AND [FieldName]=?");
    EXPECT_EQ(sim.Scalar("TaxMaster", "SELECT IDValue FROM UniqueIDs"), "2");

    TADOQuery datasets(&master);
    datasets.SetSQLText("Select * From KQ22 Where DataNumber = 0");
    datasets.Open();
    datasets.Insert();
    datasets.FieldByName("Description").SetAsString("New practice");
    datasets.Post();
    // DataNumber was never set; after Post it holds 3, assigned by the server, and the row stays
    // current for the Edit below.
    EXPECT_EQ(datasets.FieldByName("DataNumber").AsInteger(), 3);
    datasets.Edit();
    datasets.FieldByName("CreateDate").SetAsDateTime(EncodeDate(2024, 5, 1));
    datasets.FieldByName("ELSSubmitAllDataSets").SetAsBoolean(true);
    // Clear sets the field to null.
    datasets.FieldByName("PracticeName").Clear();
    datasets.Post();
    EXPECT_EQ(sim.Scalar("TaxMaster", "SELECT Description FROM KQ22 WHERE DataNumber = 3"), "New practice");
    // The simulator renders dates day first and booleans as True or False.
    EXPECT_EQ(sim.Scalar("TaxMaster", "SELECT CreateDate FROM KQ22 WHERE DataNumber = 3"), "01/05/2024");
    EXPECT_EQ(sim.Scalar("TaxMaster", "SELECT ELSSubmitAllDataSets FROM KQ22 WHERE DataNumber = 3"), "True");

    // The row is deleted outside the query, so the next Post's update matches no row.
    sim->Execute("TaxMaster", "DELETE FROM KQ22 WHERE DataNumber = 3");
    datasets.Edit();
    datasets.FieldByName("Description").SetAsString("Gone");
    try {
        datasets.Post();
        FAIL() << "a vanished row was updated";
    } catch (const EOleException& error) {
        EXPECT_EQ(
            error.Message(),
            "Row cannot be located for updating. Some values may have been changed since it was last read.");
    }
    // Cancel discards the pending edit that the failed Post left behind.
    datasets.Cancel();

    TADOQuery readOnly(&master);
    readOnly.LockType = TLockType::ReadOnly;
    readOnly.SetSQLText("Select * From KQ22");
    readOnly.Open();
    // A ReadOnly lock type refuses Edit, Insert and even assigning a field value.
    EXPECT_THROW(readOnly.Edit(), EDatabaseError);
    EXPECT_THROW(readOnly.Insert(), EDatabaseError);
    EXPECT_THROW(readOnly.FieldByName("Description").SetAsString("x"), EDatabaseError);

    TADOQuery joined(&master);
    joined.SetSQLText("SELECT COUNT(*) AS Total FROM KQ22");
    joined.Open();
    // Edit and assignment are accepted on a computed result; the failure only surfaces at Post, as
    // EOleException.
    joined.Edit();
    joined.FieldByName("Total").SetAsInteger(5);
    EXPECT_THROW(joined.Post(), EOleException);
}

TEST_F(Query, CommandTimeoutAppliesToTheQuery)
{
    sim->Execute("TaxMaster",
                 "INSERT INTO AppsInUse (Computer, Handle, User, Application) VALUES ('PC1', 5, 'a', 'Tax')");
    // The simulator holds a lock on this row, so the delete below must wait for it.
    sim->HoldAppsInUseLock("PC1", 5);
    TADOConnection master;
    master.SetConnectionString(sim.ConnectionString("TaxSoft", "TaxMaster"));
    TADOQuery remove(&master);
    remove.LockType = TLockType::Pessimistic;
    // Before SetRealLockWaits the simulator reports the timeout at once. Afterwards the call must
    // wait close to this one second, which is checked with a 900 ms lower bound.
    remove.CommandTimeout = 1;
    remove.SetSQLText("DELETE FROM AppsInUse WHERE Computer='PC1' AND Handle=5");
    try {
        remove.ExecSQL();
        FAIL() << "a locked row was deleted";
    } catch (const EOleException& error) {
        EXPECT_EQ(error.Message(), "Query timeout expired");
    }
    sim->SetRealLockWaits(true);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(remove.ExecSQL(), EOleException);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
    sim->ReleaseRowLocks();
    // Once the lock is released, the same query deletes the one row.
    EXPECT_EQ(remove.ExecSQL(), 1);
}
