/*
 * Pins down how ODBC diagnostic records become the single message the rest of the program reports.
 * CleanOdbcMessage removes the origin tags at the start of a text, and IsConnectionFailure
 * classifies a state and text as a lost link. OdbcErrorMessage combines the two over a list of
 * records: it picks the first error record and rewords unreachable and timeout states at the
 * connect stage. It also prefixes link failures with "Connection failure: ". Called without a
 * stage, a timeout reads as a query timeout.
 */
#include "platform/sql/odbc/OdbcErrors.h"

#include <gtest/gtest.h>

using namespace tarnwick::sql::odbc;

TEST(OdbcErrors, CleaningStripsOnlyTheLeadingOriginPrefixes)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    // The cases fix the boundaries. Bracketed text later in a message stays, and a qualified name
    // such as "[dbo].[KQ22]" at the start is kept whole. A text that is only a tag cleans to
    // empty, and an unclosed bracket leaves the text as it was.
    const Case cases[] = {
        {"[unixODBC][FreeTDS][SQL Server]Login failed for user 'TaxSoft'.",
         "Login failed for user 'TaxSoft'."},
        {"[unixODBC][Driver Manager]Can't open lib 'x' : file not found",
         "Can't open lib 'x' : file not found"},
        {"[Microsoft][ODBC Driver 18 for SQL Server][SQL Server]Invalid object name 'KQ22'.",
         "Invalid object name 'KQ22'."},
        {"Invalid column name 'x' [in KQ22].", "Invalid column name 'x' [in KQ22]."},
        {"[dbo].[KQ22] is not a table.", "[dbo].[KQ22] is not a table."},
        {"[FreeTDS]", ""},
        {"[unterminated prefix", "[unterminated prefix"},
    };
    for (const auto& c : cases) EXPECT_EQ(CleanOdbcMessage(c.text), c.expected) << c.text;
}

TEST(OdbcErrors, ConnectionFailuresAreLostLinksOrTheLinkFailureFamily)
{
    // State 08S01 is a lost link whatever its text. HY000 counts when its text reports a failed
    // read or write or a communication link failure, while a timeout, a login refusal or a missing
    // object does not.
    EXPECT_TRUE(IsConnectionFailure("08S01", "anything"));
    EXPECT_TRUE(IsConnectionFailure("08001", "Unable to connect to data source"));
    EXPECT_TRUE(IsConnectionFailure("HY000", "Write to the server failed"));
    EXPECT_TRUE(IsConnectionFailure("HY000", "communication link failure"));
    EXPECT_FALSE(IsConnectionFailure("28000", "Login failed for user 'TaxSoft'."));
    EXPECT_FALSE(IsConnectionFailure("HYT00", "Timeout expired"));
    EXPECT_FALSE(IsConnectionFailure("42S02", "Invalid object name 'x'."));
    // FreeTDS's state for a database the server refuses: an answer, the link is fine.
    EXPECT_FALSE(IsConnectionFailure("08004", "Database 'TaxData9' does not exist."));
}

TEST(OdbcErrors, ConnectingAndTimeoutsUseTheProvidersWords)
{
    const std::vector<TOdbcDiagnostic> unreachable = {
        {"08S01", "[FreeTDS][SQL Server]Unable to connect: Adaptive Server is unavailable or does not exist"},
        {"08001", "[FreeTDS][SQL Server]Unable to connect to data source"}};
    // At the connect stage the unreachable-server pair becomes the fixed wording the driver's
    // closed-port test expects, while a login refusal passes through cleaned.
    EXPECT_EQ(OdbcErrorMessage(unreachable, TOdbcStage::Connect),
              "SQL Server does not exist or access denied.");
    EXPECT_EQ(OdbcErrorMessage({{"28000", "[FreeTDS][SQL Server]Login failed for user 'TaxSoft'."}},
                               TOdbcStage::Connect),
              "Login failed for user 'TaxSoft'.");
    // HYT00 reads as a login timeout while connecting and as a query timeout otherwise, whatever
    // the driver's own text says.
    EXPECT_EQ(OdbcErrorMessage({{"HYT00", "[FreeTDS][SQL Server]Timeout expired"}}, TOdbcStage::Connect),
              "Login timeout expired");
    EXPECT_EQ(OdbcErrorMessage({{"HYT00", "[FreeTDS][SQL Server]Timeout expired"}}), "Query timeout expired");
}

TEST(OdbcErrors, MessageIsTheFirstErrorCleaned)
{
    // The informational 01000 record is passed over for the first real error, 42S02, and the later
    // error is dropped.
    EXPECT_EQ(OdbcErrorMessage({{"01000", "[FreeTDS][SQL Server]printed text"},
                                {"42S02", "[FreeTDS][SQL Server]Invalid object name 'KQ99'."},
                                {"42000", "[FreeTDS][SQL Server]Statement(s) could not be prepared."}}),
              "Invalid object name 'KQ99'.");
    // Order decides between errors: a login refusal listed before a link failure wins, so no
    // connection-failure prefix is added.
    EXPECT_EQ(OdbcErrorMessage({{"28000", "[FreeTDS][SQL Server]Login failed for user 'TaxSoft'."},
                                {"08001", "[FreeTDS][SQL Server]Unable to connect to data source"}}),
              "Login failed for user 'TaxSoft'.");
    // Only informational records: the first one is all there is to say.
    EXPECT_EQ(
        OdbcErrorMessage({{"01000", "[unixODBC][Driver Manager]Can't open lib 'NoSuch' : file not found"}}),
        "Can't open lib 'NoSuch' : file not found");
    // No records, or a first record that cleans to empty, gives the fixed fallback text.
    EXPECT_EQ(OdbcErrorMessage({}), "Unspecified error");
    EXPECT_EQ(OdbcErrorMessage({{"HY000", "[FreeTDS]"}}), "Unspecified error");
}

TEST(OdbcErrors, ConnectionFailuresLeadWithTheTextTheHandlerRecognises)
{
    // The prefix lets callers recognise a lost link by its text alone, as the tests through the
    // TDS listener check with starts_with.
    EXPECT_EQ(OdbcErrorMessage({{"08S01", "[FreeTDS][SQL Server]Communication link failure"}}),
              "Connection failure: Communication link failure");
    // Without the connect stage the unreachable pair is not reworded; the first record is cleaned
    // and prefixed instead.
    EXPECT_EQ(OdbcErrorMessage(
                  {{"08S01", "[FreeTDS][SQL Server]Unable to connect: Adaptive Server is unavailable or "
                             "does not exist"},
                   {"08001", "[FreeTDS][SQL Server]Unable to connect to data source"}}),
              "Connection failure: Unable to connect: Adaptive Server is unavailable or does not exist");
    EXPECT_EQ(OdbcErrorMessage({{"HY000", "[FreeTDS][SQL Server]Read from the server failed"}}),
              "Connection failure: Read from the server failed");
    // Already recognisable texts are not prefixed twice.
    EXPECT_EQ(
        OdbcErrorMessage({{"08S01", "[DBNETLIB]General network error. Check your network documentation."}}),
        "General network error. Check your network documentation.");
    // A text that is already the prefix phrase is returned as it stands.
    EXPECT_EQ(OdbcErrorMessage({{"08S01", "Connection failure"}}), "Connection failure");
}
