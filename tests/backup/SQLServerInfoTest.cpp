/*
 * Checks the server information helper against a simulated server with one dataset, comparing the
 * exact SQL batches it sends as well as its results. Option reads an option's running value from
 * the simulated catalog. Sent returns the trimmed statement log and clears it, so each call sees
 * only the batches sent since the previous one. The tests cover the master data folder, quoted
 * database lookups, free space per drive, folder listing through xp_cmdshell with its option
 * switching and restoring, per-kind file sizes and the default connection.
 */
#include "backup/SQLServerInfo.h"

#include "backup/SQLAdvancedOptions.h"
#include "db/TaxConnections.h"
#include "db/TaxDatabases.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"
#include "platform/sql/sim/SimCatalog.h"
#include "support/system/SimulatedSuite.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tarnwick {
namespace {

constexpr const char* MasterFolder = "C:\\Program Files\\Microsoft SQL Server\\MSSQL\\";

class SQLServerInfoTest : public ::testing::Test {
protected:
    SQLServerInfoTest()
    {
        connection.SetConnectionString(TTaxConnections::TaxConnectionString(TaxMasterDatabase));
    }

    // The running value of an option, -1 when the server has none.
    long long Option(const std::string& name)
    {
        // A new catalog view is built over the server folder on each call, so it shows the value
        // left by the latest statements.
        for (const auto& option : sql::sim::TSimCatalog(suite.Server().Folder()).Options())
            if (option.Name == name) return option.RunValue;
        return -1;
    }

    // The batches sent since the log was last cleared, without the line breaks queries add.
    TStringList Sent()
    {
        TStringList texts;
        for (const auto& entry : suite.Server().Statements()) texts.push_back(Trim(entry.Text));
        // Clearing here is what makes indexes such as Sent()[4] count from the start of the next
        // call.
        suite.Server().ClearLog();
        return texts;
    }

    test::SimulatedSuite suite{{.Datasets = 1, .ClientData = false}};
    TVexholmADOConnection connection;
    // Declared after connection, because it is given that connection's address.
    TSQLServerInfo info{&connection, "SRV01"};
};

TEST_F(SQLServerInfoTest, ServerNameMasterFolderAndDatabases)
{
    EXPECT_EQ(info.GetServerName(), "SRV01");
    // By default, master's data folder is Data under the server's install folder.
    EXPECT_EQ(info.GetMasterDataFolder(), std::string(MasterFolder) + "Data\\");
    suite.Server().SetDataFolder("E:\\SQL\\Data\\");
    EXPECT_EQ(info.GetMasterDataFolder(), "E:\\SQL\\Data\\");
    const auto log = suite.Server().Log();
    // The folder lookup runs under the admin login against master, not through the fixture's
    // TaxMaster connection.
    EXPECT_EQ(log.back().Login, "TaxAdmin");
    EXPECT_EQ(log.back().Database, "master");

    EXPECT_TRUE(info.DatabaseExists("TaxData1"));
    EXPECT_FALSE(info.DatabaseExists("TaxData9"));
    // The quote is doubled inside the N'...' literal, so the lookup simply finds nothing.
    EXPECT_FALSE(info.DatabaseExists("Tax'Data")); // the quote is doubled, not a broken statement
    EXPECT_EQ(Sent().back(), "SELECT name FROM master.dbo.sysdatabases WHERE name=N'Tax''Data'");
}

TEST_F(SQLServerInfoTest, FreeSpaceOfTheServersFixedDrives)
{
    // Free space is set per drive letter, in MB.
    suite.Server().SetDrives({{'C', 500}, {'E', 123456}});
    const std::pair<const char*, long long> cases[] = {
        {"C", 500}, {"c", 500}, {"e", 123456}, {"D", -1}, {"\\", -1}, {"", -1},
    };
    for (const auto& [drive, free] : cases) EXPECT_EQ(info.GetDriveFreeSpaceMB(drive), free) << drive;
    // The drive list comes from xp_fixeddrives.
    EXPECT_EQ(Sent().front(), "exec master.dbo.xp_fixeddrives");
}

TEST_F(SQLServerInfoTest, FoldersAreListedOnTheServerIgnoringCase)
{
    suite.Server().MakeFolder("D:\\O'Brien\\Backup\\");
    suite.Server().SetDrives({{'C', 500}, {'E', 0}});
    struct TCase {
        const char* Path;
        bool Exists;
    };
    // Case and a trailing backslash do not matter, a network share is never found, and a drive
    // root counts only when the drive is reported with free space.
    const TCase cases[] = {
        {"C:\\Program Files\\Microsoft SQL Server\\MSSQL\\Backup\\", true},
        {"C:\\PROGRAM FILES\\Microsoft SQL Server\\MSSQL\\BACKUP", true},
        {"C:\\Program Files\\Microsoft SQL Server\\MSSQL\\Missing\\", false},
        {"C:\\Missing\\Backup\\", false},
        {"D:\\O'Brien\\Backup\\", true},
        {"\\\\NAS\\Backups\\", false},
        {"C:\\", true},
        {"E:\\", false}, // a drive without free space
        {"F:", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(info.DirectoryExists(c.Path), c.Exists) << c.Path;

    suite.Server().ClearLog();
    info.DirectoryExists("C:\\Program Files\\Microsoft SQL Server\\MSSQL\\Backup\\");
    // Index 4 follows the four option batches; dir lists only the parent's subfolder names (/A:D),
    // bare (/B) and in lowercase (/L), which is why case is ignored.
    EXPECT_EQ(Sent()[4], "xp_cmdshell 'dir \"C:\\Program Files\\Microsoft SQL Server\\MSSQL\\\" /A:D /B /L'");
    info.DirectoryExists("D:\\O'Brien\\Backup");
    // The quote is doubled inside the xp_cmdshell string literal.
    EXPECT_EQ(Sent()[4], "xp_cmdshell 'dir \"D:\\O''Brien\\\" /A:D /B /L'");
}

TEST_F(SQLServerInfoTest, TheListingSwitchesTheOptionsOnAndRestoresThemInOrder)
{
    const std::string listing =
        "xp_cmdshell 'dir \"C:\\Program Files\\Microsoft SQL Server\\MSSQL\\\" /A:D /B /L'";
    const std::string read = "EXEC sp_configure";
    // Builds the batch that changes one option and applies it with RECONFIGURE.
    auto set = [](const char* option, int value) {
        return Format("EXEC sp_configure '%s',%d; RECONFIGURE", {option, value});
    };
    struct TCase {
        const char* Name;
        long long ShowAdvanced; // at the start and the end
        long long CommandShell; // -1: the server does not have the option
        TStringList Statements;
    };
    // Both options are read and then turned on before the listing, then restored in reverse order
    // to their saved values, even when already 1; an absent xp_cmdshell is neither set nor
    // restored.
    const TCase cases[] = {
        {"both already on",
         1,
         1,
         {read, set("show advanced options", 1), read, set("xp_cmdshell", 1), listing, set("xp_cmdshell", 1),
          set("show advanced options", 1)}},
        {"both off",
         0,
         0,
         {read, set("show advanced options", 1), read, set("xp_cmdshell", 1), listing, set("xp_cmdshell", 0),
          set("show advanced options", 0)}},
        {"no xp_cmdshell option",
         0,
         -1,
         {read, set("show advanced options", 1), read, listing, set("show advanced options", 0)}},
    };
    for (const auto& c : cases) {
        suite.Server().SetOption("show advanced options", c.ShowAdvanced);
        if (c.CommandShell < 0)
            suite.Server().RemoveOption("xp_cmdshell");
        else
            suite.Server().SetOption("xp_cmdshell", c.CommandShell);
        suite.Server().ClearLog();
        EXPECT_TRUE(info.DirectoryExists("C:\\Program Files\\Microsoft SQL Server\\MSSQL\\Backup")) << c.Name;
        EXPECT_EQ(Sent(), c.Statements) << c.Name;
        EXPECT_EQ(Option("show advanced options"), c.ShowAdvanced) << c.Name;
        EXPECT_EQ(Option("xp_cmdshell"), c.CommandShell) << c.Name;
    }
}

TEST_F(SQLServerInfoTest, AFailedListingStillRestoresBothOptions)
{
    // Any batch containing the listing switches fails with this message.
    suite.Server().FailStatement("/A:D /B /L", "xp_cmdshell failed");
    try {
        info.DirectoryExists("C:\\Program Files\\Microsoft SQL Server\\MSSQL\\Backup");
        ADD_FAILURE() << "no error";
    } catch (const EOleException& error) {
        EXPECT_TRUE(StartsText("xp_cmdshell failed", error.Message())) << error.Message();
    }
    const TStringList sent = Sent();
    // Seven batches: the four setup ones, the failed listing, then both restores.
    ASSERT_EQ(sent.size(), 7u);
    EXPECT_EQ(sent[5], "EXEC sp_configure 'xp_cmdshell',0; RECONFIGURE");
    EXPECT_EQ(sent[6], "EXEC sp_configure 'show advanced options',0; RECONFIGURE");
    EXPECT_EQ(Option("xp_cmdshell"), 0);
    EXPECT_EQ(Option("show advanced options"), 0);
}

TEST_F(SQLServerInfoTest, AnOptionThatIsNotListedIsNeitherChangedNorRestored)
{
    suite.Server().RemoveOption("xp_cmdshell");
    const auto admin = info.CreateAdminConnection();
    {
        TSQLAdvancedOptionTempEnable enable("xp_cmdshell", *admin, 1);
        // -1 records that the option was absent, so leaving this scope changes nothing.
        EXPECT_EQ(enable.SavedValue, -1);
    }
    TSQLAdvancedOptions options(*admin);
    // The saved value is show advanced options as it stood before the object was built.
    EXPECT_EQ(options.SavedShowAdvanced, 0);
    EXPECT_EQ(options.ReadOption("xp_cmdshell"), -1);
    EXPECT_EQ(options.ReadOption("Show Advanced Options"), -1); // the name is matched exactly
    // ReplaceOption returns the previous value, 1, after it sets 0.
    EXPECT_EQ(options.ReplaceOption("nested triggers", 0), 1);
    EXPECT_EQ(options.ReadOption("nested triggers"), 0);
}

TEST_F(SQLServerInfoTest, DatabaseSizesAddTheFilesOfTheirKind)
{
    suite.Server().SetFileSizes("TaxData1", 2048, 1024);
    // fuAll adds the data and log files; 0 and 4 are not kinds and match no file.
    const std::pair<int, long long> cases[] = {{fuData, 2048}, {fuLog, 1024}, {fuAll, 3072}, {0, 0}, {4, 0}};
    for (const auto& [usage, size] : cases)
        EXPECT_EQ(info.GetDatabaseSizeKB("TaxData1", usage), size) << usage;
    EXPECT_EQ(Sent().back(), "exec TaxData1..sp_helpfile");

    // A missing database gives 0 after only the existence lookup, and sp_helpfile is never called.
    EXPECT_EQ(info.GetDatabaseSizeKB("TaxData9", fuAll), 0);
    EXPECT_EQ(Sent(), TStringList{"SELECT name FROM master.dbo.sysdatabases WHERE name=N'TaxData9'"});

    // Sizes are parsed from sp_helpfile's size text: "1024 KB" converts, but a text ending in MB
    // raises.
    suite.Server().SetFileSizeTexts("TaxData1", "2 MB", "1024 KB");
    EXPECT_EQ(info.GetDatabaseSizeKB("TaxData1", fuLog), 1024);
    EXPECT_THROW(info.GetDatabaseSizeKB("TaxData1", fuData), EConvertError);
}

TEST_F(SQLServerInfoTest, WithoutAConnectionTheModulesMasterConIsAskedOnTheSuitesServer)
{
    // With no connection given, an error names MasterCon after a blank line, followed by the
    // statement it ran.
    TSQLServerInfo defaults;
    suite.Server().FailStatement("name=N'TaxMaster'", "refused");
    try {
        defaults.DatabaseExists("TaxMaster");
        ADD_FAILURE() << "no error";
    } catch (const EOleException& error) {
        EXPECT_EQ(
            error.Message(),
            "refused\r\n\r\nMasterCon: SELECT name FROM master.dbo.sysdatabases WHERE name=N'TaxMaster'");
    }
    EXPECT_EQ(defaults.GetMasterDataFolder(), std::string(MasterFolder) + "Data\\");
}

} // namespace
} // namespace tarnwick
