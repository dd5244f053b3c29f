/*
 * Exercises the backup and restore record reader against a simulated suite whose TaxMaster
 * database keeps its settings in MasterSettings. The fixture points a connection at the master
 * database and hands it to the reader. Set writes one name-value row, and WriteRecord fills every
 * field of a record under one name prefix. The tests cover the backup folder fallback, reading a
 * record that is keyed on its File row, the accepted Success and Date texts, and the total size
 * summed over the master and dataset databases.
 */
#include "backup/BackupRestoreInfo.h"

#include "backup/BackupActions.h"
#include "db/TaxConnections.h"
#include "db/TaxDatabases.h"
#include "platform/core/Exceptions.h"
#include "platform/sql/sim/SuiteSchema.h"
#include "support/system/SimulatedSuite.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// Prefix under which the latest backup's record is stored; each field name is appended to it, such
// as the prefix followed by "File".
constexpr const char* Latest = "ZBkUpActionLatestBkUp:";

class BackupRestoreInfoTest : public ::testing::Test {
protected:
    BackupRestoreInfoTest()
    {
        connection.SetConnectionString(TTaxConnections::TaxConnectionString(TaxMasterDatabase));
    }

    void Set(const std::string& name, const std::string& value)
    {
        suite.SetSetting("TaxMaster", "MasterSettings", name, value);
    }

    // Writes all eight fields, including an empty ErrMsg, so a later read finds a complete record;
    // the date text puts the day first.
    void WriteRecord(const std::string& prefix)
    {
        for (const auto& [field, value] :
             std::vector<std::pair<std::string, std::string>>{{"File", "E:\\Backups\\Tax 2025-11-25.bak"},
                                                              {"Server", "SRV01"},
                                                              {"Machine", "WS07"},
                                                              {"User", "jbloggs"},
                                                              {"Date", "25/11/2025 14:30:05"},
                                                              {"Info", "3 databases"},
                                                              {"Success", "True"},
                                                              {"ErrMsg", ""}})
            Set(prefix + field, value);
    }

    test::SimulatedSuite suite{{.ClientData = false}};
    TVexholmADOConnection connection;
    // Declared after connection, so the connection already exists when the reader is built from
    // it.
    TBackupRestoreInfo info{connection};
};

TEST_F(BackupRestoreInfoTest, TheBackupFolderIsTheConfiguredOneOrTheOneBesideMaster)
{
    const std::string beside = "C:\\Program Files\\Microsoft SQL Server\\MSSQL\\Backup\\";
    suite.Server().Execute("TaxMaster", "DELETE FROM MasterSettings WHERE Name='ZBkUpCfg:SQLDestDir'");
    // With no row, the folder falls back to a Backup folder beside master's Data folder under the
    // server's install folder.
    EXPECT_EQ(info.Settings().GetBackupFolder(), beside); // no row
    Set("ZBkUpCfg:SQLDestDir", "");
    EXPECT_EQ(info.Settings().GetBackupFolder(), beside);
    // A configured folder gains a trailing backslash when it lacks one; a folder that already ends
    // in one is kept as it is.
    Set("ZBkUpCfg:SQLDestDir", "D:\\Backups");
    EXPECT_EQ(info.Settings().GetBackupFolder(), "D:\\Backups\\");
    Set("ZBkUpCfg:SQLDestDir", "D:\\Backups\\");
    EXPECT_EQ(info.Settings().GetBackupFolder(), "D:\\Backups\\");

    Set("ZBkUpCfg:SQLDestDir", "");
    suite.Server().SetDataFolder("E:\\SQL\\MSSQL.1\\MSSQL\\Data\\");
    EXPECT_EQ(info.Settings().GetBackupFolder(), "E:\\SQL\\MSSQL.1\\MSSQL\\Backup\\");
}

TEST_F(BackupRestoreInfoTest, ARecordIsReadWhenItsFileRowExists)
{
    // Stale values are filled in first, so the failed read below shows that fields are reset
    // rather than left over.
    TBackupRestoreDetails details;
    details.File = "left over";
    details.Success = true;
    details.Date = 1;
    EXPECT_FALSE(info.ReadActionDetails(details, baLatest));
    EXPECT_EQ(details.File, "");
    EXPECT_FALSE(details.Success);
    EXPECT_EQ(details.Date, 0);

    WriteRecord(Latest);
    ASSERT_TRUE(info.ReadActionDetails(details, baLatest));
    EXPECT_EQ(details.File, "E:\\Backups\\Tax 2025-11-25.bak");
    EXPECT_EQ(details.Server, "SRV01");
    EXPECT_EQ(details.Machine, "WS07");
    EXPECT_EQ(details.User, "jbloggs");
    EXPECT_EQ(details.Date, EncodeDateTime({2025, 11, 25, 14, 30, 5, 0}));
    EXPECT_EQ(details.Info, "3 databases");
    EXPECT_TRUE(details.Success);
    EXPECT_EQ(details.ErrMsg, "");
    // Only the latest record was written, so the scheduled action has no File row and reads as
    // absent.
    EXPECT_FALSE(info.ReadActionDetails(details, baScheduled));

    // Only the File row decides: an empty one still makes a record, whose date must then read.
    Set(std::string(Latest) + "File", "");
    // A date without a time reads as midnight of that day.
    Set(std::string(Latest) + "Date", "01/12/2025");
    ASSERT_TRUE(info.ReadDetails(details, Latest));
    EXPECT_EQ(details.File, "");
    EXPECT_EQ(details.Date, EncodeDate(2025, 12, 1));
}

TEST_F(BackupRestoreInfoTest, SuccessTextsAndDatesThatDoNotConvert)
{
    WriteRecord(Latest);
    TBackupRestoreDetails details;
    // Each of these texts reads as true, in whichever case it is written.
    for (const char* text : {"Yes", "true", "1", "-1", "on", "ON"}) {
        Set(std::string(Latest) + "Success", text);
        info.ReadDetails(details, Latest);
        EXPECT_TRUE(details.Success) << text;
    }
    // Unrecognised or empty texts read as false rather than raising, unlike a date.
    for (const char* text : {"No", "0", "Off", "O", ""}) {
        Set(std::string(Latest) + "Success", text);
        info.ReadDetails(details, Latest);
        EXPECT_FALSE(details.Success) << text;
    }
    // An ISO-style text, an impossible day and an empty text each raise EConvertError for the
    // whole read.
    for (const char* date : {"2025-11-25 14:30", "31/02/2025", ""}) {
        Set(std::string(Latest) + "Date", date);
        EXPECT_THROW(info.ReadDetails(details, Latest), EConvertError) << date;
    }
}

TEST_F(BackupRestoreInfoTest, TheTotalSizeCountsTaxMasterAndEveryDataset)
{
    suite.Server().SetFileSizes("TaxMaster", 3000, 1000);
    suite.Server().SetFileSizes("TaxData1", 2048, 2048);
    suite.Server().SetFileSizes("TaxData2", 1024, 1024);
    suite.Server().SetFileSizes("TaxData3", 512, 512);
    // Dataset 5 is registered but has no database; it is left out of the sum instead of causing a
    // failure.
    sql::sim::RegisterSuiteDataset(suite.Server(), 5); // its database is missing
    // Sizes are in KB and each database adds both of its files: (4000+4096+2048+1024)/1024 =
    // 11168/1024, truncated to 10 MB.
    EXPECT_EQ(info.GetTotalDatabaseSizeMB(), (4000 + 4096 + 2048 + 1024) / 1024);

    // With KQ22 emptied, only TaxMaster counts: 1000+23 = 1023 KB truncates to 0 MB, while 1000+24
    // = 1024 KB gives exactly 1.
    suite.Server().Execute("TaxMaster", "DELETE FROM KQ22");
    suite.Server().SetFileSizes("TaxMaster", 1000, 23);
    EXPECT_EQ(info.GetTotalDatabaseSizeMB(), 0);
    suite.Server().SetFileSizes("TaxMaster", 1000, 24);
    EXPECT_EQ(info.GetTotalDatabaseSizeMB(), 1);
}

} // namespace
} // namespace tarnwick
