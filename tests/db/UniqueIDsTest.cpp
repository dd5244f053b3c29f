/*
 * Checks the ID allocator, which keeps one running count per table and field in the UniqueIDs
 * table of the master database, reached through its own connection. NextID adds one to the stored
 * value, stores the result and returns it, starting from 1 when there is no row or the value is
 * NULL. Failures come back as EUniqueIDException with the table and field in the message. Setting
 * a new connection string closes any open connection first.
 */
#include "db/UniqueIDs.h"

#include "platform/core/Exceptions.h"
#include "support/platform/SimulatedServer.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// Each test gets a fresh simulated server and an allocator with no connection string.
class UniqueIDsTest : public ::testing::Test {
protected:
    test::SimulatedServer sim;
    TUniqueIDs ids;
};

TEST_F(UniqueIDsTest, AFieldWithoutARowStartsAtOneAndCountsOn)
{
    ids.SetConnectionString(sim.ConnectionString("TaxSoft", "TaxMaster"));
    // No row exists yet, so the count starts at 1. After two calls the stored value is 2.
    EXPECT_EQ(ids.NextID("KQ20", "DescNumber"), 1);
    EXPECT_EQ(ids.NextID("KQ20", "DescNumber"), 2);
    EXPECT_EQ(ids.LastID(), 2);
    EXPECT_EQ(sim.Scalar("TaxMaster",
                         "SELECT IDValue FROM UniqueIDs WHERE TableName='KQ20' AND FieldName='DescNumber'"),
              "2");

    // Another field has its own count; a NULL value counts as none.
    sim->Execute("TaxMaster",
                 "INSERT INTO UniqueIDs (TableName, FieldName, IDValue) VALUES ('KQ01', 'Code', NULL)");
    // A NULL value counts as none, so the result is 1.
    EXPECT_EQ(ids.NextID("KQ01", "Code"), 1);
    sim->Execute("TaxMaster", "UPDATE UniqueIDs SET IDValue = 41 WHERE TableName = 'KQ01'");
    // A stored 41 gives 42, and the KQ20 count is untouched and carries on at 3.
    EXPECT_EQ(ids.NextID("KQ01", "Code"), 42);
    EXPECT_EQ(ids.NextID("KQ20", "DescNumber"), 3);
}

TEST_F(UniqueIDsTest, WithoutAConnectionStringTheErrorNamesTableAndField)
{
    try {
        // With no connection string set, the message reports that the connection is not set up.
        ids.NextID("KQ20", "DescNumber");
        FAIL() << "no error";
    } catch (const EUniqueIDException& error) {
        EXPECT_EQ(error.Message(), "Error creating Unique ID for KQ20.DescNumber.\r\nConnection Not set up");
    }
}

TEST_F(UniqueIDsTest, AFailingReadIsReportedWithItsReason)
{
    ids.SetConnectionString(sim.ConnectionString("TaxSoft", "TaxMaster"));
    // Makes the read from UniqueIDs fail with a lock timeout, whose text must appear after the
    // table and field line.
    sim->FailStatement("From UniqueIDs", "Lock request time out period exceeded.", 1);
    try {
        ids.NextID("KQ20", "DescNumber");
        FAIL() << "no error";
    } catch (const EUniqueIDException& error) {
        EXPECT_EQ(error.Message(),
                  "Error creating Unique ID for KQ20.DescNumber.\r\nLock request time out period exceeded.");
    }
    // The next request starts afresh.
    EXPECT_EQ(ids.NextID("KQ20", "DescNumber"), 1);
}

TEST_F(UniqueIDsTest, ANewConnectionStringClosesTheConnectionFirst)
{
    EXPECT_EQ(ids.ConnectionString(), "");
    ids.SetConnectionString(sim.ConnectionString("TaxSoft", "TaxMaster"));
    // The connection opens on the first NextID.
    EXPECT_EQ(ids.NextID("KQ20", "DescNumber"), 1);
    ASSERT_TRUE(ids.Connection()->Connected());
    // The new string closes the open connection. The next NextID reopens with it and continues the
    // same stored count at 2.
    ids.SetConnectionString(sim.ConnectionString("TaxAdmin", "TaxMaster"));
    EXPECT_FALSE(ids.Connection()->Connected());
    EXPECT_EQ(ids.ConnectionString(), sim.ConnectionString("TaxAdmin", "TaxMaster"));
    EXPECT_EQ(ids.NextID("KQ20", "DescNumber"), 2);
    // Close leaves the connection object in place but disconnected.
    ids.Close();
    EXPECT_FALSE(ids.Connection()->Connected());
}

} // namespace
} // namespace tarnwick
