#include "sandbox/SuiteSandbox.h"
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

#include <cstdlib>
#include <optional>

using namespace tarnwick;

namespace {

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

    EXPECT_EQ(Scalar("SRV01", "TaxMaster", "SELECT Value FROM MasterSettings WHERE Name='Version'"),
              "28.1.16");
    EXPECT_EQ(Scalar("SRV01", "TaxMaster", "SELECT COUNT(*) FROM KQ22"), "3");
    EXPECT_EQ(Scalar("SRV01", "TaxData3", "SELECT Value FROM DatasetSettings WHERE Name='Dataset'"), "3");
    EXPECT_EQ(Scalar("SRV01", "TaxData2", "SELECT COUNT(*) FROM KQ01"), "2");
}

TEST(SuiteSandbox, OptionsBreakTheSuiteAndAnExistingSandboxIsKept)
{
    sandbox::TSandboxOptions options;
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

    sandbox::TSuiteSandbox again(suite.Sandbox().Folder());
    again.Build();
    EXPECT_EQ(again.DataSource(), "SRV09\\TAX");
}

TEST(SuiteSandbox, TheTestSuitePutsTheProcessBackHoweverTheTestEnds)
{
    const auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto tmp = variable("TMPDIR");
    const auto computer = variable("TARNWICK_COMPUTERNAME");
    const os::IPathMapper* mapper = &os::PathMapper();
    const os::IRegistryStore* registry = &os::RegistryStore();
    const os::IMachineIdentity* identity = &os::MachineIdentity();
    const sql::IDriver* driver = sql::SharedDriver().get();
    const test::ScopedScriptedToolkit toolkit;
    const std::string program = os::ProgramFileName();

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
