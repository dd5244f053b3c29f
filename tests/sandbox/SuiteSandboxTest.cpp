/*
 * Checks what the suite sandbox builds for a test::SimulatedSuite. By default the environment
 * names this computer SRV01, the share and programs folders exist, and the simulated server holds
 * TaxMaster and the dataset databases, reached through ordinary connections. TSandboxOptions
 * change the build: another data source, another data version, missing databases, and a volume of
 * extra clients, documents, returns and a generated dataset script. One test checks that leaving a
 * SimulatedSuite, even through an exception, puts the process-wide services, environment
 * variables, command line and suite settings back as they were.
 */
#include "sandbox/SuiteSandbox.h"
#include "app/DatasetBatches.h"
#include "db/TaxModule.h"
#include "platform/core/Exceptions.h"
#include "platform/os/CommandLine.h"
#include "platform/os/FileService.h"
#include "platform/os/Process.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"
#include "suite/AppInfo.h"
#include "suite/SuiteEnvironment.h"
#include "suite/TaxSuiteStatus.h"
#include "support/platform/ScriptedToolkit.h"
#include "support/system/SimulatedSuite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

using namespace tarnwick;

namespace {

// Opens a new connection to the given data source and database, runs the query and returns the
// first column of the first row as text. A query that returns no rows gives an empty string.
std::string Scalar(const std::string& dataSource, const std::string& database, const std::string& sql)
{
    sql::TADOConnection connection;
    connection.SetConnectionString("Provider=SQLOLEDB.1;Password=r8v3k2p6;User ID=TaxAdmin;Initial Catalog=" +
                                   database + ";Data Source=" + dataSource + ";");
    auto rows = connection.ExecuteRecordset(sql);
    return rows->Eof() ? std::string() : rows->Fields(0).AsString();
}

} // namespace

TEST(SuiteSandbox, BuildsASuiteNamedAfterThisComputer)
{
    test::SimulatedSuite suite;

    EXPECT_EQ(GetDataSource(), "SRV01");
    EXPECT_EQ(GetDefaultDataset(), 1);
    EXPECT_TRUE(os::Files().DirectoryExists(GetShareFolder() + "Locks\\"));
    EXPECT_EQ(GetLogsFolder(), "\\\\SRV01\\VexholmTaxationShareDir\\Logs\\");
    EXPECT_TRUE(os::Files().DirectoryExists(GetSuiteStatus()->ProgramsDir));

    // The demo data: version 28.1.16 in MasterSettings, three rows in KQ22, and each dataset's own
    // number in its DatasetSettings.
    EXPECT_EQ(Scalar("SRV01", "TaxMaster", "SELECT Value FROM MasterSettings WHERE Name='Version'"),
              "28.1.16");
    EXPECT_EQ(Scalar("SRV01", "TaxMaster", "SELECT COUNT(*) FROM KQ22"), "3");
    EXPECT_EQ(Scalar("SRV01", "TaxData3", "SELECT Value FROM DatasetSettings WHERE Name='Dataset'"), "3");
    EXPECT_EQ(Scalar("SRV01", "TaxData2", "SELECT COUNT(*) FROM KQ01"), "2");
}

TEST(SuiteSandbox, OptionsBreakTheSuiteAndAnExistingSandboxIsKept)
{
    sandbox::TSandboxOptions options;
    // MissingDatabases = {2} leaves TaxData2 off the server, while KQ22 in TaxMaster still holds
    // three rows, so the suite is built inconsistent on purpose.
    options.DataSource = "SRV09\\TAX";
    options.DataVersion = "27.0.1";
    options.MissingDatabases = {2};
    test::SimulatedSuite suite(options);

    EXPECT_EQ(suite.Sandbox().DataSource(), "SRV09\\TAX");
    EXPECT_EQ(Scalar("SRV09\\TAX", "TaxData1", "SELECT Value FROM DatasetSettings WHERE Name='Version'"),
              "27.0.1");
    EXPECT_EQ(
        Scalar("SRV09\\TAX", "master", "SELECT COUNT(*) FROM master.dbo.sysdatabases WHERE name='TaxData2'"),
        "0");
    EXPECT_EQ(Scalar("SRV09\\TAX", "TaxMaster", "SELECT COUNT(*) FROM KQ22"), "3");

    // A second sandbox built on the same folder reports the first one's data source rather than
    // the default, so Build keeps an existing sandbox.
    sandbox::TSuiteSandbox again(suite.Sandbox().Folder());
    again.Build();
    EXPECT_EQ(again.DataSource(), "SRV09\\TAX");
}

TEST(SuiteSandbox, TheTestSuitePutsTheProcessBackHoweverTheTestEnds)
{
    // Reads an environment variable, keeping an unset variable apart from one set to an empty
    // value.
    const auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    // Snapshot of each process-wide item the suite changes, taken before the suite exists. The
    // scripted toolkit is installed by the test itself and must still be the toolkit once the
    // suite has gone.
    const auto tmp = variable("TMPDIR");
    const auto computer = variable("TARNWICK_COMPUTERNAME");
    const os::IPathMapper* mapper = &os::PathMapper();
    const os::IRegistryStore* registry = &os::RegistryStore();
    const os::IMachineIdentity* identity = &os::MachineIdentity();
    const sql::IDriver* driver = sql::SharedDriver().get();
    const test::ScopedScriptedToolkit toolkit;
    const std::string program = os::ProgramFileName();

    // The suite is built, the command line set and the tax module read inside a block that then
    // throws. The checks after it pass only if the suite puts every item back while the exception
    // unwinds.
    EXPECT_THROW(
        {
            test::SimulatedSuite suite;
            os::SetCommandLineArgs({"/AUTOMATION"});
            EXPECT_EQ(GetTaxModule().CurrentDataNumber, 1);
            throw EAbort(); // a test ending early, as a failed ASSERT does
        },
        EAbort);

    EXPECT_EQ(variable("TMPDIR"), tmp);
    EXPECT_EQ(variable("TARNWICK_COMPUTERNAME"), computer);
    EXPECT_EQ(&os::PathMapper(), mapper);
    EXPECT_EQ(&os::RegistryStore(), registry);
    EXPECT_EQ(&os::MachineIdentity(), identity);
    EXPECT_EQ(sql::SharedDriver().get(), driver);
    EXPECT_EQ(&ui::Toolkit(), &*toolkit);
    EXPECT_EQ(os::ProgramFileName(), program);
    EXPECT_TRUE(os::CommandLineArgs().empty());
    EXPECT_EQ(GetDataSource(), "");
    EXPECT_EQ(GetAppFileVersion(), "");
}

TEST(SuiteSandbox, AVolumeAddsClientsDocumentsReturnsAndAScriptThatRunsOnEveryDataset)
{
    sandbox::TSandboxOptions options;
    // TaxData3 is missing, so the volume is spread over datasets 1 and 2. There are 5 clients per
    // dataset, 41 capital gains documents, 100 per thousand damaged, 2 returns per client and 4
    // script batches.
    options.MissingDatabases = {3};
    options.Volume = {.ClientsPerDataset = 5,
                      .CapitalGainsDocuments = 41,
                      .DamagedPerThousand = 100,
                      .ReturnsPerClient = 2,
                      .ScriptBatches = 4};
    test::SimulatedSuite suite(options);
    const auto count = [](const std::string& database, const std::string& sql) {
        return Scalar("SRV01", database, "SELECT COUNT(*) FROM " + sql);
    };

    // The demo's clients (and client 307 in dataset 1) keep their numbers and their data.
    EXPECT_EQ(count("TaxData1", "KQ01"), "6");
    // The 41 documents split as 21 in dataset 1 and 20 in dataset 2.
    EXPECT_EQ(count("TaxData2", "KQ01"), "5");
    EXPECT_EQ(count("TaxData1", "KQ07 WHERE ClientNumber <= 307"), "2");
    EXPECT_EQ(count("TaxData1", "KQ07 WHERE ClientNumber > 307 AND DataType = 169"), "21");
    EXPECT_EQ(count("TaxData2", "KQ07 WHERE ClientNumber > 2 AND DataType = 169"), "20");
    EXPECT_EQ(count("TaxData2", "TaxReturns WHERE ClientNumber > 2"), "6");

    // One document in ten carries one of the sequences the character repairs mend.
    int damaged = 0;
    for (const std::string database : {"TaxData1", "TaxData2"}) {
        sql::TADOConnection connection;
        connection.SetConnectionString(
            "Provider=SQLOLEDB.1;Password=r8v3k2p6;User ID=TaxAdmin;Initial Catalog=" + database +
            ";Data Source=SRV01;");
        // Skips the demo's clients (numbers up to 2) and client 307, so only the documents the
        // volume added are looked at.
        for (auto rows = connection.ExecuteRecordset(
                 "SELECT Memo1 FROM KQ07 WHERE ClientNumber > 2 AND ClientNumber <> 307");
             !rows->Eof(); rows->MoveNext()) {
            const std::string text = rows->Fields(0).AsString();
            // any_of yields a bool added as 0 or 1, so each document counts once however many of
            // the sequences it holds. At 100 per thousand, 41 documents give 4.
            damaged +=
                std::ranges::any_of(TStringList{"\xE2\x82\xAC", "?\x1A?", "?\x1A\xC2", "?\x1D"},
                                    [&](const std::string& bytes) { return text.find(bytes) != text.npos; });
        }
    }
    EXPECT_EQ(damaged, 4);

    // The script's batches run on a dataset and leave its data as it was.
    const TStringList lines = SplitLines(os::Files().ReadText(suite.Sandbox().DatasetScript().string()));
    // The script's third line marks it to run against every dataset.
    EXPECT_EQ(lines.at(2), "PRINT '[RUN_AGAINST_DATASETS]=ALL'");
    const auto batches = SplitBatches(lines);
    ASSERT_EQ(batches.size(), 4u);
    sql::TADOConnection connection;
    connection.SetConnectionString(
        "Provider=SQLOLEDB.1;Password=r8v3k2p6;User ID=TaxAdmin;Initial Catalog=master;Data Source=SRV01;");
    // Each batch runs on master with DatasetUsePrefix("2") in front. The checks that follow read
    // TaxData2: its clients are unchanged and one Maintenance setting exists.
    for (const auto& batch : batches) connection.Execute(DatasetUsePrefix("2") + LinesText(batch));
    EXPECT_EQ(count("TaxData2", "KQ01"), "5");
    EXPECT_EQ(count("TaxData2", "DatasetSettings WHERE Name LIKE 'Maintenance%'"), "1");
}

TEST(SuiteSandbox, DocumentsNeedClientsOfTheVolume)
{
    sandbox::TSandboxOptions options;
    // Documents are asked for while ClientsPerDataset keeps its default, and building the suite
    // throws Exception.
    options.Volume.CapitalGainsDocuments = 10;
    EXPECT_THROW(test::SimulatedSuite{options}, Exception);
}
