/*
 * Exercises the shared tax module against a simulated suite of two datasets. GetTaxModule builds
 * the module once, runs a connection test unless an automation switch is on the command line, and
 * opens the user's default dataset through adoTaxCon. The tests then cover dataset validation and
 * selection, the catalogue reload on MasterCon, the isolation directive sent on connections, and
 * saving descriptions when the module is released. Tests that need the module created a second
 * time call suite.Restart, then set the command line and default dataset again before asking for
 * it.
 */
#include "db/TaxModule.h"

#include "db/TaxConnections.h"
#include "platform/core/Exceptions.h"
#include "platform/os/CommandLine.h"
#include "platform/os/RegistryStore.h"
#include "platform/sql/sim/SuiteSchema.h"
#include "suite/SuiteEnvironment.h"
#include "suite/VexholmRegistry.h"
#include "support/system/SimulatedSuite.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// Fixture whose suite member is built before the constructor body runs, so the body can already
// act on both datasets.
class TaxModuleTest : public ::testing::Test {
protected:
    TaxModuleTest()
    {
        // Brings each dataset to the current state before any test runs. Tests that change a
        // dataset's settings call this again to start from a clean state.
        for (int dataset : {1, 2}) suite.MakeDatasetCurrent(dataset);
    }

    // The module of an automation client: no connection test, default dataset opened.
    TTaxModule& AutomatedModule()
    {
        // The switch has to be set before the first GetTaxModule call, because the tests expect
        // later calls to return the module that already exists.
        os::SetCommandLineArgs({"/AUTOMATION"});
        return GetTaxModule();
    }

    // Counts connect entries in the server log for one database, which shows whether a call opened
    // a connection. Clear the log first to count from a known point.
    int ConnectsTo(const std::string& database)
    {
        int count = 0;
        for (const auto& entry : suite.Server().Log())
            if (entry.Kind == "connect" && entry.Database == database) ++count;
        return count;
    }

    // Two datasets give TaxData1 and TaxData2 in the catalogue on server SRV01, as the
    // expectations below assume.
    test::SimulatedSuite suite{{.Datasets = 2}};
};

TEST_F(TaxModuleTest, CreationTestsTheConnectionThenOpensTheUsersDefaultDataset)
{
    // Dataset 2 is used so that the opened dataset can be told apart from the first catalogue
    // entry.
    SetDefaultDataset(2);
    TTaxModule& module = GetTaxModule();
    // A second call returns the same object rather than building another module.
    EXPECT_EQ(&module, &GetTaxModule());

    // WaitConnect is non-null only when the connection test ran. Compare the automation test,
    // where it stays null.
    ASSERT_NE(suite.Toolkit->WaitConnect(), nullptr); // the connection test ran
    EXPECT_EQ(module.ServerName, "SRV01");
    EXPECT_EQ(module.MasterCon.Name, "MasterCon");
    EXPECT_EQ(module.adoTaxCon.Name, "adoTaxCon");
    EXPECT_EQ(module.ReadOnlyCon.Name, "ReadOnlyCon");
    EXPECT_EQ(module.MasterCon.ConnectionString(),
              TTaxConnections::MakeConnectionString("Pw4n8Rz", "TaxSoft", "TaxMaster", "SRV01"));
    EXPECT_EQ(module.ReadOnlyCon.ConnectionString(),
              TTaxConnections::MakeConnectionString("Pw4n8Rz", "TaxSoft", "TaxReadOnly", "SRV01"));
    // ReadOnlyCon keeps serializable isolation and does not override the directive, unlike the
    // read-uncommitted default of a bare connection.
    EXPECT_EQ(module.ReadOnlyCon.IsolationLevel, sql::TIsolationLevel::Serializable);
    EXPECT_FALSE(module.ReadOnlyCon.OverrideIsolationDirective);
    EXPECT_FALSE(module.ReadOnlyCon.Connected());
    // The comparison is by pointer and in order: MasterCon, adoTaxCon, then ReadOnlyCon. The
    // registered objects must therefore be the module's own members.
    EXPECT_EQ(
        module.Connections().RegisteredConnections(),
        (std::vector<TVexholmADOConnection*>{&module.MasterCon, &module.adoTaxCon, &module.ReadOnlyCon}));

    // Dataset number 2 maps to the database name TaxData2, and adoTaxCon is connected to it with
    // the same user as MasterCon.
    EXPECT_EQ(module.CurrentDataNumber, 2);
    EXPECT_EQ(module.CurrentDatabase, "TaxData2");
    EXPECT_TRUE(module.adoTaxCon.Connected());
    EXPECT_EQ(module.adoTaxCon.ConnectionString(),
              TTaxConnections::MakeConnectionString("Pw4n8Rz", "TaxSoft", "TaxData2", "SRV01"));
    EXPECT_EQ(module.DataSets().Count(), 2);
}

TEST_F(TaxModuleTest, AnAutomationClientGetsNoConnectionTest)
{
    // Both switches skip the connection test. Each pass restarts the suite so that the module is
    // created anew under that switch.
    for (const char* option : {"/AUTOMATION", "-Embedding"}) {
        suite.Restart();
        os::SetCommandLineArgs({option});
        SetDefaultDataset(1);
        EXPECT_EQ(GetTaxModule().CurrentDataNumber, 1) << option;
        EXPECT_EQ(suite.Toolkit->WaitConnect(), nullptr) << option;
    }
}

TEST_F(TaxModuleTest, AFailedConnectionTestSelectsNoDatasetButLeavesTheModuleUsable)
{
    SetDefaultDataset(1);
    // With logins refused, the connection test fails before any dataset is opened.
    suite.Server().RefuseLogin("TaxSoft");
    TTaxModule& module = GetTaxModule();
    // 0 means no selection was made after a failed test. This differs from -1, which
    // SelectDataset(-1) sets when a selection is cleared.
    EXPECT_EQ(module.CurrentDataNumber, 0);
    EXPECT_FALSE(module.adoTaxCon.Connected());
    // The connection strings are still filled in, so MasterCon can open on first use once logins
    // are allowed again.
    EXPECT_FALSE(module.MasterCon.ConnectionString().empty());

    suite.Server().RefuseLogin("TaxSoft", false);
    EXPECT_TRUE(module.MasterHasRows("SELECT DataNumber FROM KQ22"));
}

TEST_F(TaxModuleTest, TheModuleIsTheSameObjectFromItsCreateStepOn)
{
    // A message handled while the connection test waits asks for the module.
    bool asked = false;
    TTaxModule* duringTest = nullptr;
    // The handler runs while the connection test waits on messages. The asked flag lets
    // GetTaxModule be called from inside creation only once.
    suite.Toolkit->OnProcessMessages([&] {
        if (asked) return;
        asked = true;
        // Called during the create step, this must return the module being built and not start
        // another one.
        duringTest = &GetTaxModule();
    });
    TTaxModule& module = GetTaxModule();
    // Removes the handler so that later message processing in the test does not call it.
    suite.Toolkit->OnProcessMessages({});
    EXPECT_EQ(duringTest, &module);

    // A create step that fails on the default dataset's database leaves the module usable.
    suite.Restart();
    os::SetCommandLineArgs({"/AUTOMATION"});
    SetDefaultDataset(1);
    // Failing the first read of TaxData1 makes opening the default dataset throw from inside
    // creation.
    suite.Server().FailStatement("TaxData1.dbo.KQ01", "Database 'TaxData1' cannot be opened.");
    EXPECT_THROW(GetTaxModule(), EOleException);
    // The exception does not discard the module: the next call returns it with no dataset selected
    // and MasterCon still working.
    TTaxModule& kept = GetTaxModule();
    EXPECT_EQ(kept.CurrentDataNumber, 0);
    EXPECT_FALSE(kept.adoTaxCon.Connected());
    EXPECT_TRUE(kept.MasterHasRows("SELECT DataNumber FROM KQ22"));
}

TEST_F(TaxModuleTest, AnEmptyDataSourceMeansLocalhost)
{
    // No data source anywhere, and no default dataset to open.
    os::RegistryStore().DeleteKey(HKEY_CURRENT_USER, UserSuiteKey);
    // With the user key gone, this empty machine-level value is the only data source left.
    os::RegistryStore().WriteValue(HKEY_LOCAL_MACHINE, MachineSuiteKey, "DataSource",
                                   os::TRegistryValue::String(""));
    // Restarts so that the module is created after the registry change.
    suite.Restart();
    TTaxModule& module = AutomatedModule();
    EXPECT_EQ(module.ServerName, "localhost");
    EXPECT_NE(module.MasterCon.ConnectionString().find(";Data Source=localhost;"), std::string::npos);
    EXPECT_NE(module.ReadOnlyCon.ConnectionString().find(";Data Source=localhost;"), std::string::npos);
    // ConnectionStringFor falls back to localhost as well, not only the three fixed connections.
    EXPECT_NE(module.ConnectionStringFor("TaxData1", "TaxSoft", "Pw4n8Rz").find(";Data Source=localhost;"),
              std::string::npos);
}

TEST_F(TaxModuleTest, ValidationNamesTheFirstProblemOrTheLastDataStateProblem)
{
    // Catalogue entry 5 has no TaxData5 database behind it.
    suite.Server().Execute("TaxMaster",
                           "INSERT INTO KQ22 (DataNumber, Description) VALUES (5, 'No database')");
    // Emptying KQ01 makes dataset 2 fail the data-rows check.
    suite.Server().Execute("TaxData2", "DELETE FROM KQ01");
    TTaxModule& module = AutomatedModule();

    // Clears the log so that ConnectsTo counts only connections made by validation.
    suite.Server().ClearLog();
    EXPECT_EQ(module.ValidateDataset(9), "Dataset 9 does not exist in KQ22.");
    // A number missing from KQ22 is rejected without any connection to its database.
    EXPECT_EQ(ConnectsTo("TaxData9"), 0);
    // The checks run in this order: catalogue entry, database, data rows, then data state. The
    // first one that fails gives the message, and an empty string means valid.
    EXPECT_EQ(module.ValidateDataset(5), "Database TaxData5 does not exist.");
    EXPECT_EQ(module.ValidateDataset(2), "No data exists within this dataset.");
    EXPECT_EQ(module.ValidateDataset(1), "");

    const struct {
        const char* Name;
        const char* Value;
        const char* Reason;
    } states[] = {
        {"Dataset", "7", "The data identification does not match the dataset name."},
        {"Version", "28.2.0.1", "The version of the data is incorrect."},
        {"UpdateComplete", "No", "The conversion has failed to complete."},
        {"TableStructureOK", "0", "One or more table structures were previously marked as incorrect."},
    };
    for (const auto& state : states) {
        // Resets dataset 1 each time so that only one setting is wrong.
        suite.MakeDatasetCurrent(1);
        suite.SetDatasetSetting(1, state.Name, state.Value);
        EXPECT_EQ(module.ValidateDataset(1), state.Reason) << state.Name;
    }

    // Every data-state check runs and the later one wins.
    suite.MakeDatasetCurrent(1);
    // Here both UpdateComplete and TableStructureOK fail. The table-structure message is returned
    // because that check runs later.
    suite.SetDatasetSetting(1, "UpdateComplete", "False");
    suite.SetDatasetSetting(1, "TableStructureOK", "0");
    EXPECT_EQ(module.ValidateDataset(1), "One or more table structures were previously marked as incorrect.");
    suite.SetDatasetSetting(1, "TableStructureOK", "1");
    suite.SetDatasetSetting(1, "Dataset", "7");
    suite.SetDatasetSetting(1, "Version", "27.0.0.1");
    // With TableStructureOK fixed, Dataset, Version and UpdateComplete all fail. The conversion
    // message wins, so UpdateComplete is checked after the other two.
    EXPECT_EQ(module.ValidateDataset(1), "The conversion has failed to complete.");

    // Only the first three version parts count; missing settings pass.
    suite.MakeDatasetCurrent(1);
    suite.SetDatasetSetting(1, "Version", "28.1.16.1");
    EXPECT_EQ(module.ValidateDataset(1), "");
    // With no settings rows at all, every data-state check passes.
    suite.Server().Execute("TaxData1", "DELETE FROM DatasetSettings");
    EXPECT_EQ(module.ValidateDataset(1), "");
}

TEST_F(TaxModuleTest, ConversionStateReadsTheFirstLetterRule)
{
    TTaxModule& module = AutomatedModule();
    // These four spellings, in mixed case, all count as a completed conversion.
    for (const char* yes : {"on", "Yes", "-1", "TRUE"}) {
        suite.SetDatasetSetting(1, "UpdateComplete", yes);
        EXPECT_EQ(module.ValidateDataset(1), "") << yes;
    }
    // These all count as not complete, including an empty value. Note that on passes and Off fails
    // although both start with o.
    for (const char* no : {"Off", "No", "0", "F", ""}) {
        suite.SetDatasetSetting(1, "UpdateComplete", no);
        EXPECT_EQ(module.ValidateDataset(1), "The conversion has failed to complete.") << no;
    }
}

TEST_F(TaxModuleTest, ADatasetWithOnlyItsDataStateWrongIsUsableButNotValid)
{
    // Dataset 2 keeps a matching Dataset setting, so only TableStructureOK is wrong for it.
    suite.SetDatasetSetting(2, "Dataset", "2");
    suite.SetDatasetSetting(2, "TableStructureOK", "0");
    suite.Server().Execute("TaxMaster",
                           "INSERT INTO KQ22 (DataNumber, Description) VALUES (5, 'No database')");
    TTaxModule& module = AutomatedModule();

    // Valid needs every check to pass. Usable passes here despite the bad data state, so dataset 2
    // is usable but not valid, while 5, which has no database, is neither.
    EXPECT_FALSE(module.IsDatasetValid(2));
    EXPECT_TRUE(module.IsDatasetUsable(2));
    EXPECT_TRUE(module.IsDatasetValid(1));
    EXPECT_TRUE(module.IsDatasetUsable(1));
    EXPECT_FALSE(module.IsDatasetValid(5));
    EXPECT_FALSE(module.IsDatasetUsable(5));

    // Strict selection refuses it and points adoTaxCon at nothing, keeping the number.
    ASSERT_TRUE(module.SelectDataset(1, true));
    // A strict selection that fails still closes adoTaxCon and blanks its connection string.
    EXPECT_FALSE(module.SelectDataset(2, true));
    EXPECT_FALSE(module.adoTaxCon.Connected());
    EXPECT_EQ(module.adoTaxCon.ConnectionString(), "");
    EXPECT_EQ(module.CurrentDataNumber, 1);
    // A non-strict selection accepts a usable dataset even when its data state is wrong.
    EXPECT_TRUE(module.SelectDataset(2, false));
    EXPECT_EQ(module.CurrentDatabase, "TaxData2");
    // An unusable dataset is refused even when the selection is not strict.
    EXPECT_FALSE(module.SelectDataset(5, false));
}

TEST_F(TaxModuleTest, SelectingNoDatasetClosesAndClearsEverything)
{
    // One description row, so that clearing the selection can be seen to empty Descriptions.
    suite.Server().Execute(
        "TaxData1",
        "INSERT INTO KQ20 (EffectiveDate, DescNumber, DescText) VALUES ('2024-04-06', 4, 'Rent')");
    SetDefaultDataset(1);
    TTaxModule& module = AutomatedModule();
    ASSERT_EQ(module.Descriptions().Count(), 1);

    // -1 means no dataset. Selecting it succeeds in both modes, closes adoTaxCon and blanks both
    // its connection string and the database name.
    EXPECT_TRUE(module.SelectDataset(-1, true));
    EXPECT_FALSE(module.adoTaxCon.Connected());
    EXPECT_EQ(module.adoTaxCon.ConnectionString(), "");
    EXPECT_EQ(module.CurrentDataNumber, -1);
    EXPECT_EQ(module.CurrentDatabase, "");
    EXPECT_EQ(module.Descriptions().Count(), 0);
    EXPECT_TRUE(module.SelectDataset(-1, false));
}

TEST_F(TaxModuleTest, SelectingTheOpenDatasetAgainKeepsItsConnectionAndRemembersTheDefault)
{
    // Without the user key there is no default dataset, so creation clears the selection.
    os::RegistryStore().DeleteKey(HKEY_CURRENT_USER, UserSuiteKey);
    TTaxModule& module = AutomatedModule();
    EXPECT_EQ(module.CurrentDataNumber, -1); // no default dataset: the selection was cleared

    ASSERT_TRUE(module.SelectDataset(2, true));
    // A successful selection stores the number as the user's default.
    EXPECT_EQ(GetDefaultDataset(), 2);
    // Takes the count before reselecting the dataset that is already open.
    const int connects = ConnectsTo("TaxData2");
    ASSERT_TRUE(module.SelectDataset(2, true));
    EXPECT_TRUE(module.adoTaxCon.Connected());
    EXPECT_EQ(ConnectsTo("TaxData2"), connects + 1); // the validation's own connection only

    // A non-strict selection stores the default too.
    ASSERT_TRUE(module.SelectDataset(1, false));
    EXPECT_EQ(GetDefaultDataset(), 1);
    EXPECT_EQ(module.CurrentDatabase, "TaxData1");
}

TEST_F(TaxModuleTest, ADatasetAddedAfterTheCatalogueLoadedCanBeSelected)
{
    TTaxModule& module = AutomatedModule();
    // Forces the catalogue to load while only two datasets exist.
    module.MasterHasRows("SELECT DataNumber FROM KQ22");
    ASSERT_EQ(module.DataSets().Count(), 2);

    sql::sim::CreateSuiteDataset(suite.Server(), 3);
    suite.MakeDatasetCurrent(3);
    // Dataset 3 is absent from the catalogue loaded earlier, yet selection succeeds, so selection
    // does not rely only on that cached list.
    EXPECT_TRUE(module.SelectDataset(3, true));
    EXPECT_EQ(module.CurrentDatabase, "TaxData3");
    EXPECT_TRUE(module.adoTaxCon.Connected());
}

TEST_F(TaxModuleTest, ConnectionsForceReadUncommittedAndMasterReloadsTheCatalogue)
{
    TTaxModule& module = AutomatedModule();
    // Removes dataset 2 so that the reload shows up in DataSets().Count().
    suite.Server().Execute("TaxMaster", "DELETE FROM KQ22 WHERE DataNumber = 2");
    // After the close, the next MasterCon query reconnects, and the catalogue is read again on
    // connect.
    module.MasterCon.Close();
    suite.Server().ClearLog();
    EXPECT_TRUE(module.MasterHasRows("SELECT DataNumber FROM KQ22"));
    EXPECT_EQ(module.DataSets().Count(), 1);
    // A transaction round trip adds the driver's isolation statement and a directive after each
    // event.
    module.MasterCon.BeginTrans();
    module.MasterCon.CommitTrans();

    const std::string directive = " SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED";
    TStringList sent;
    for (const auto& entry : suite.Server().Statements()) sent.push_back(entry.Text);
    // Connect complete and after connect, the catalogue, the query itself, the driver's
    // statement for the connection's isolation level as the transaction begins, then one
    // after each transaction event; read-uncommitted commands pass unchanged.
    EXPECT_EQ(sent,
              (TStringList{directive, directive, "Select * From KQ22\r\n", "SELECT DataNumber FROM KQ22",
                           "SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED", directive, directive}));
}

TEST_F(TaxModuleTest, ClosingMasterConClosesTheAllocatorsConnection)
{
    TTaxModule& module = AutomatedModule();
    // The first ID comes through the allocator's own connection, which is now open.
    EXPECT_EQ(module.Connections().UniqueIDs().NextID("KQ20", "DescNumber"), 101);
    ASSERT_TRUE(module.Connections().UniqueIDs().Connection()->Connected());
    // Runs a query so that MasterCon is open before it is closed.
    module.MasterHasRows("SELECT DataNumber FROM KQ22");
    module.MasterCon.Close();
    // Closing MasterCon closes the allocator's connection as well.
    EXPECT_FALSE(module.Connections().UniqueIDs().Connection()->Connected());
}

TEST_F(TaxModuleTest, DestructionSavesChangedDescriptionsUnlessTheApplicationIsEnding)
{
    SetDefaultDataset(1);
    // The false pass expects the new row to be saved on release. The true pass terminates the
    // application first and expects nothing saved.
    for (bool ending : {false, true}) {
        suite.Restart();
        suite.Server().Execute("TaxData1", "DELETE FROM KQ20");
        TTaxModule& module = AutomatedModule();
        // A new description, held only in memory until the module is released.
        auto row = std::make_unique<TVexholmEDescription>();
        row->EffectiveDate = EncodeDate(2025, 4, 6);
        row->DescText = "Added";
        module.Descriptions().Add(std::move(row));
        if (ending) suite.Toolkit->Terminate();
        // Destroys the module, which is where the decision to save or skip happens.
        ReleaseTaxModule();
        EXPECT_EQ(suite.Scalar("TaxData1", "SELECT COUNT(*) FROM KQ20"), ending ? "0" : "1") << ending;
    }
}

} // namespace
} // namespace tarnwick
