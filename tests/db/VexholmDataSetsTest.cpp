/*
 * Tests the catalogue of datasets held in KQ22 of the master database. Load fills the list and
 * records the server name, and OpenDatasetConnection points a given connection at one dataset's
 * database. Save writes each row back according to its change state, sets new numbers into the
 * rows and leaves every row unchanged afterwards. It returns false and sends nothing when no row
 * has changed.
 */
#include "db/VexholmDataSets.h"

#include "db/TaxConnections.h"
#include "platform/core/DateTime.h"
#include "support/system/SimulatedSuite.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

class VexholmDataSetsTest : public ::testing::Test {
protected:
    // master points at TaxMaster and is opened only when Load or Save uses it.
    VexholmDataSetsTest() { master.SetConnectionString(suite.ConnectionString("TaxSoft", "TaxMaster")); }

    std::string Scalar(const std::string& sql) { return suite.Scalar("TaxMaster", sql); }

    test::SimulatedSuite suite{{.Datasets = 2}};
    TVexholmADOConnection master;
    TVexholmDataSets list;
};

TEST_F(VexholmDataSetsTest, LoadsEveryRowWithTheServerItCameFrom)
{
    // Sets optional columns on row 2 only, so row 1 shows what unset columns read as.
    suite.Server().Execute("TaxMaster",
                           "UPDATE KQ22 SET CreateDate = '2024-05-01 10:30:00', ELSTraderID = 'T1', "
                           "ELSSubmitAllDataSets = 1, Sys20Count = 7, PracticeName = 'Smith & Co' "
                           "WHERE DataNumber = 2");
    ASSERT_TRUE(list.Load(master));
    EXPECT_EQ(list.ServerName, "SRV01");
    ASSERT_EQ(list.Count(), 2);
    // Gives the position in the list, or -1 when the number is absent.
    EXPECT_EQ(list.IndexOfDataNumber(2), 1);
    EXPECT_EQ(list.IndexOfDataNumber(9), -1);

    const TVexholmDataSet& first = list.Items(0);
    EXPECT_EQ(first.DataNumber, 1);
    EXPECT_EQ(first.Description, "Dataset1");
    // Unset columns read as zero or empty text.
    EXPECT_EQ(first.CreateDate, 0);
    EXPECT_EQ(first.ELSTraderID, "");
    EXPECT_EQ(first.ClientNumber, 0);
    EXPECT_EQ(first.ChangeState(), TChangeState::csUnchanged);

    const TVexholmDataSet& second = list.Items(1);
    EXPECT_EQ(second.CreateDate, EncodeDate(2024, 5, 1) + EncodeTime(10, 30, 0));
    EXPECT_EQ(second.ELSTraderID, "T1");
    EXPECT_TRUE(second.ELSSubmitAllDataSets);
    // Sys20Count lands in SysCount[19], because the array is zero-based.
    EXPECT_EQ(second.SysCount[19], 7);
    EXPECT_EQ(second.PracticeName, "Smith & Co");
    EXPECT_EQ(second.DatabaseName(), "TaxData2");
    // The server is passed in, so the string can name a server other than the one recorded at
    // load.
    EXPECT_EQ(second.ConnectionString("SRV09"),
              TTaxConnections::MakeConnectionString("Pw4n8Rz", "TaxSoft", "TaxData2", "SRV09"));
}

TEST_F(VexholmDataSetsTest, AnEmptyCatalogueOpensNothing)
{
    suite.Server().Execute("TaxMaster", "DELETE FROM KQ22");
    // Load returns false for an empty table.
    EXPECT_FALSE(list.Load(master));
    EXPECT_EQ(list.IndexOfDataNumber(1), -1);

    TVexholmADOConnection dataset;
    dataset.SetConnectionString(suite.ConnectionString("TaxSoft", "TaxData1"));
    dataset.Open();
    // With no entry for dataset 1, the connection is closed and its string cleared rather than
    // left on its old database.
    list.OpenDatasetConnection(dataset, 1);
    EXPECT_FALSE(dataset.Connected());
    EXPECT_EQ(dataset.ConnectionString(), "");
}

TEST_F(VexholmDataSetsTest, OpeningTheDatasetAlreadyOpenKeepsTheConnection)
{
    list.Load(master);
    TVexholmADOConnection dataset;
    int disconnects = 0;
    dataset.OnDisconnect = [&](sql::TADOConnection&, sql::TEventStatus) { ++disconnects; };

    list.OpenDatasetConnection(dataset, 1);
    ASSERT_TRUE(dataset.Connected());
    EXPECT_EQ(dataset.ConnectionString(), list.Items(0).ConnectionString("SRV01"));
    // Opening the same dataset while connected causes no disconnect.
    list.OpenDatasetConnection(dataset, 1);
    EXPECT_TRUE(dataset.Connected());
    EXPECT_EQ(disconnects, 0);

    // Another dataset closes it first; a closed one with the same string only opens.
    list.OpenDatasetConnection(dataset, 2);
    EXPECT_EQ(disconnects, 1);
    EXPECT_EQ(dataset.ConnectionString(), list.Items(1).ConnectionString("SRV01"));
    dataset.Close();
    // The connection was closed, but its string already matches, so it is only reopened.
    list.OpenDatasetConnection(dataset, 2);
    EXPECT_TRUE(dataset.Connected());
}

TEST_F(VexholmDataSetsTest, UnchangedRowsSaveNothing)
{
    list.Load(master);
    suite.Server().ClearLog();
    // When nothing has changed, Save returns false and no statement reaches the server.
    EXPECT_FALSE(list.Save(master));
    EXPECT_TRUE(suite.Server().Statements().empty());
}

TEST_F(VexholmDataSetsTest, ChangedRowsAreWrittenBackByState)
{
    list.Load(master);
    TVexholmDataSet& first = list.Items(0);
    first.Description = "Main practice";
    first.ELSAgentID = "A7";
    first.ModifyStaff = 12;
    first.UseDefaultDetails = true;
    // Only rows whose state says so are written.
    first.SetChangeState(TChangeState::csModified);
    list.Items(1).SetChangeState(TChangeState::csDeleted);
    auto added = std::make_unique<TVexholmDataSet>();
    // A new row starts with DataNumber 0, and Save assigns the real number.
    added->DataNumber = 0;
    added->Description = "New branch";
    added->ClientNumber = 44;
    added->RefreshDate = EncodeDate(2025, 1, 31);
    TVexholmDataSet& newRow = *added;
    list.Add(std::move(added));

    EXPECT_TRUE(list.Save(master));

    EXPECT_EQ(Scalar("SELECT Description FROM KQ22 WHERE DataNumber = 1"), "Main practice");
    EXPECT_EQ(Scalar("SELECT ELSAgentID FROM KQ22 WHERE DataNumber = 1"), "A7");
    EXPECT_EQ(Scalar("SELECT ModifyStaff FROM KQ22 WHERE DataNumber = 1"), "12");
    // ModifyDate and ELSTraderID stay NULL on the updated row.
    EXPECT_EQ(
        Scalar(
            "SELECT COUNT(*) FROM KQ22 WHERE ModifyDate IS NULL AND ELSTraderID IS NULL AND DataNumber = 1"),
        "1");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM KQ22 WHERE DataNumber = 2"), "0");
    // Save writes the number back into the row: 3 here. Below it is 4 although 3 has been deleted,
    // so a freed number is not handed out again.
    EXPECT_EQ(newRow.DataNumber, 3);
    EXPECT_EQ(Scalar("SELECT Description FROM KQ22 WHERE DataNumber = 3"), "New branch");
    EXPECT_EQ(Scalar("SELECT ClientNumber FROM KQ22 WHERE DataNumber = 3"), "44");
    for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(list.Items(i).ChangeState(), TChangeState::csUnchanged);

    // A modified row the table no longer holds is stored as a new one.
    suite.Server().Execute("TaxMaster", "DELETE FROM KQ22 WHERE DataNumber = 3");
    newRow.Description = "Restored";
    newRow.SetChangeState(TChangeState::csModified);
    // The modified row the table no longer holds is inserted afresh under a new number.
    EXPECT_TRUE(list.Save(master));
    EXPECT_EQ(newRow.DataNumber, 4);
    EXPECT_EQ(Scalar("SELECT ClientNumber FROM KQ22 WHERE Description = 'Restored'"), "44");
    // Save leaves ServerName as Load set it.
    EXPECT_EQ(list.ServerName, "SRV01");
}

} // namespace
} // namespace tarnwick
