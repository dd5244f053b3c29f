#include "platform/core/DateTime.h"
#include "platform/core/Strings.h"
#include "platform/os/PathMapper.h"
#include "platform/os/Process.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"
#include "platform/sql/ValueConversion.h"
#include "platform/sql/sim/SimServer.h"
#include "platform/sql/sim/SuiteSchema.h"
#include "sandbox/SuiteSandbox.h"
#include "support/platform/LocalFile.h"
#include "support/system/SimulatedSuite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tarnwick {
namespace {

// Command line of the backup program, already quoted because its path contains spaces; tests
// append a switch such as " /BACKUP" to it.
constexpr const char* Brevalt = "\"C:\\Program Files\\Vexholm\\Vexholm Taxation\\Brevalt.exe\"";
// UNC folder of the read-only share, ending in a backslash so that file and folder names can be
// appended directly.
constexpr const char* ReadOnlyShare = "\\\\SRV01\\VexholmTaxationReadOnly\\";

// The stand-ins as the suite sandbox installs them, started as the utility starts them.
class StandInProgramsTest : public ::testing::Test {
protected:
    static int RunToEnd(const std::string& commandLine)
    {
        const auto process = os::Processes().Start(commandLine, 2, "");
        if (!process) return -1;
        EXPECT_TRUE(process->WaitFor(60000)) << commandLine;
        return process->ExitCode();
    }

    // Turns the Windows-style paths the suite uses into paths on the local file system through the
    // path mapper, so the test can read and write them with the standard library.
    std::filesystem::path Local(const std::string& windowsPath) const
    {
        return os::PathMapper().LocalPath(windowsPath);
    }
    // Overwrites the control file on every call. The temporary stream is flushed and closed at the
    // end of the statement, before the next program start reads the file.
    void Control(const std::string& text) const
    {
        std::ofstream(Local(std::string(sandbox::SandboxProgramsDir) + "Brevalt.ini")) << text;
    }
    // A file that reads back as empty text gives an empty list rather than whatever SplitLines
    // makes of no text.
    TStringList FileLines(const std::string& windowsPath) const
    {
        const std::string text = test::ReadLocalFile(Local(windowsPath));
        return text.empty() ? TStringList{} : SplitLines(text);
    }

    sql::sim::TSimServer& Server() { return suite_.Server(); }
    std::string Setting(const std::string& name)
    {
        const auto outcome =
            Server().Execute("TaxMaster", "SELECT Value FROM MasterSettings WHERE Name=" + QuotedStr(name));
        const auto& rows = outcome.Sets.at(0).Rows;
        return rows.empty() ? std::string("<none>") : sql::ValueToString(rows.at(0).at(0));
    }
    // Asks the simulated server for RESTORE HEADERONLY on the file and collects column 9 of each
    // returned row, one row per backup set. The tests compare these values with database names.
    TStringList BackedUpDatabases(const std::string& file)
    {
        const auto outcome = Server().Execute("master", "RESTORE HEADERONLY FROM DISK='" + file + "'");
        TStringList names;
        for (const auto& row : outcome.Sets.at(0).Rows) names.push_back(sql::ValueToString(row.at(9)));
        return names;
    }

    test::SimulatedSuite suite_;
};

// The checker logs each start in the folder of the path it was started by. The two starts through
// "Tools\..\" land in the share's root and the one direct start lands in Tools, so the root log
// must hold two lines and the Tools log one.
TEST_F(StandInProgramsTest, TheInstallationCheckerRecordsEachStartBesideItself)
{
    const std::string tools = std::string(ReadOnlyShare) + "Tools\\";
    EXPECT_EQ(RunToEnd("\"" + tools + "..\\Kelmoor.exe\" /UPGRADE"), 0);
    EXPECT_EQ(RunToEnd("\"" + tools + "..\\Kelmoor.exe\" /UPGRADE"), 0);
    EXPECT_EQ(RunToEnd("\"" + tools + "Kelmoor.exe\" /SERVER"), 0);

    const TStringList parent = FileLines(std::string(ReadOnlyShare) + "Kelmoor.log");
    ASSERT_EQ(parent.size(), 2u);
    for (const auto& line : parent) {
        ASSERT_TRUE(StartsText("/UPGRADE ", line)) << line;
        TDateTime started = 0;
        // Each line is the switch, a space, then the start time. "/UPGRADE " is nine characters
        // long, so substr(9) is the time text, which must parse and lie within an hour (1/24 of a
        // day) of now.
        EXPECT_TRUE(TryStrToDateTime(line.substr(9), started)) << line;
        EXPECT_NEAR(started, Now(), 1.0 / 24);
    }
    const TStringList inTools = FileLines(tools + "Kelmoor.log");
    ASSERT_EQ(inTools.size(), 1u);
    EXPECT_TRUE(StartsText("/SERVER ", inTools[0])) << inTools[0];
}

TEST_F(StandInProgramsTest, TheBackupProgramBacksTheSuiteUpAndRecordsIt)
{
    EXPECT_EQ(RunToEnd(std::string(Brevalt) + " /BACKUP"), 0);

    // The scheduled backup records its outcome under keys that begin with
    // "ZBkUpActionScheduledBkUp:". File names the backup file, which the server must be able to
    // read back as holding all four suite databases, in the order listed.
    const std::string file = Setting("ZBkUpActionScheduledBkUp:File");
    EXPECT_TRUE(StartsText("C:\\VexholmBackups\\VexholmTaxation_", file)) << file;
    EXPECT_EQ(BackedUpDatabases(file), (TStringList{"TaxMaster", "TaxData1", "TaxData2", "TaxData3"}));
    EXPECT_EQ(Setting("ZBkUpActionScheduledBkUp:Server"), "SRV01");
    EXPECT_EQ(Setting("ZBkUpActionScheduledBkUp:Machine"), "SRV01");
    EXPECT_FALSE(Setting("ZBkUpActionScheduledBkUp:User").empty());
    EXPECT_EQ(Setting("ZBkUpActionScheduledBkUp:Success"), "True");
    EXPECT_EQ(Setting("ZBkUpActionScheduledBkUp:ErrMsg"), "");
    EXPECT_EQ(Setting("ZBkUpActionScheduledBkUp:Info"),
              "User-Scheduled backup of TaxMaster, TaxData1, TaxData2, TaxData3");
    EXPECT_NEAR(StrToDateTime(Setting("ZBkUpActionScheduledBkUp:Date")), Now(), 1.0 / 24);
    // The last successful backup is the same record.
    for (const char* field : {"File", "Server", "Date", "Success", "Info"})
        EXPECT_EQ(Setting(std::string("ZBkUpActionLatestBkUp:") + field),
                  Setting(std::string("ZBkUpActionScheduledBkUp:") + field));
}

// Clearing ZBkUpCfg:SQLDestDir makes the post-install backup write into the server's own backup
// folder. Its record goes only under the PostInstBkUp prefix: the scheduled record stays absent,
// while the latest-backup record still follows this run.
TEST_F(StandInProgramsTest, EachSwitchRecordsUnderItsOwnActionAndNoFolderMeansTheOneBesideMaster)
{
    sql::sim::SetSuiteSettings(Server(), "TaxMaster", "MasterSettings", {{"ZBkUpCfg:SQLDestDir", ""}});
    EXPECT_EQ(RunToEnd(std::string(Brevalt) + " /post_install"), 0);
    EXPECT_EQ(Setting("ZBkUpActionPostInstBkUp:Success"), "True");
    const std::string file = Setting("ZBkUpActionPostInstBkUp:File");
    EXPECT_TRUE(StartsText("C:\\Program Files\\Microsoft SQL Server\\MSSQL\\Backup\\VexholmTaxation_", file))
        << file;
    EXPECT_EQ(BackedUpDatabases(file).size(), 4u);
    EXPECT_EQ(Setting("ZBkUpActionScheduledBkUp:File"), "<none>");
    EXPECT_EQ(Setting("ZBkUpActionLatestBkUp:File"), Setting("ZBkUpActionPostInstBkUp:File"));
}

TEST_F(StandInProgramsTest, AControlFileMakesTheBackupFailWithItsCodeAndReason)
{
    // The control file's ExitCode and Reason make the run end with 3 and record Success as False
    // with that reason as ErrMsg. No backup file is written and the latest successful backup is
    // left unrecorded.
    Control("ExitCode=3\r\nReason=There is not enough space on the disk.\r\n");
    EXPECT_EQ(RunToEnd(std::string(Brevalt) + " /BACKUP"), 3);
    EXPECT_EQ(Setting("ZBkUpActionScheduledBkUp:Success"), "False");
    EXPECT_EQ(Setting("ZBkUpActionScheduledBkUp:ErrMsg"), "There is not enough space on the disk.");
    EXPECT_EQ(Setting("ZBkUpActionScheduledBkUp:Server"), "SRV01");
    const std::string file = Setting("ZBkUpActionScheduledBkUp:File");
    EXPECT_FALSE(std::filesystem::exists(Server().DiskPath(file)));
    EXPECT_EQ(Setting("ZBkUpActionLatestBkUp:File"), "<none>");

    // Keys are read in any case and with spaces around "=". With record = 0 the run still ends
    // with the code but writes no record at all.
    Control("exitcode = 4\r\nrecord = 0\r\n");
    EXPECT_EQ(RunToEnd(std::string(Brevalt) + " /POST_INSTALL"), 4);
    EXPECT_EQ(Setting("ZBkUpActionPostInstBkUp:File"), "<none>");
}

TEST_F(StandInProgramsTest, AFailedBackupRecordsTheServersReason)
{
    // A destination folder the server cannot open makes the backup itself fail. The run ends with
    // 1, and ErrMsg carries the server's message naming the file it tried to write.
    sql::sim::SetSuiteSettings(Server(), "TaxMaster", "MasterSettings",
                               {{"ZBkUpCfg:SQLDestDir", "E:\\Gone"}});
    EXPECT_EQ(RunToEnd(std::string(Brevalt) + " /BACKUP"), 1);
    EXPECT_EQ(Setting("ZBkUpActionScheduledBkUp:Success"), "False");
    EXPECT_TRUE(StartsText("E:\\Gone\\VexholmTaxation_", Setting("ZBkUpActionScheduledBkUp:File")));
    EXPECT_TRUE(StartsText("Cannot open backup device 'E:\\Gone\\VexholmTaxation_",
                           Setting("ZBkUpActionScheduledBkUp:ErrMsg")))
        << Setting("ZBkUpActionScheduledBkUp:ErrMsg");
}

TEST_F(StandInProgramsTest, CommandLinesAndControlFilesItDoesNotUnderstandEndWithCode2)
{
    // Empty arguments, an unknown switch, a repeated switch and a switch without its slash all end
    // with 2. So do a Delay that is not a number and an unknown key, and none of these runs writes
    // a record.
    for (const char* arguments : {"", " /RESTORE", " /BACKUP /BACKUP", " BACKUP"})
        EXPECT_EQ(RunToEnd(std::string(Brevalt) + arguments), 2) << arguments;
    Control("Delay=soon\r\n");
    EXPECT_EQ(RunToEnd(std::string(Brevalt) + " /BACKUP"), 2);
    Control("Colour=blue\r\n");
    EXPECT_EQ(RunToEnd(std::string(Brevalt) + " /BACKUP"), 2);
    EXPECT_EQ(Setting("ZBkUpActionScheduledBkUp:File"), "<none>");
}

TEST_F(StandInProgramsTest, AControlFileCanMakeTheBackupTakeItsTime)
{
    // With a Delay of 1500 the program is still running after 200 ms, yet it still ends with 0
    // well within the minute allowed.
    Control("Delay=1500\r\n");
    const auto process = os::Processes().Start(std::string(Brevalt) + " /BACKUP", 2, "");
    ASSERT_NE(process, nullptr);
    EXPECT_FALSE(process->WaitFor(200));
    ASSERT_TRUE(process->WaitFor(60000));
    EXPECT_EQ(process->ExitCode(), 0);
}

} // namespace
} // namespace tarnwick
