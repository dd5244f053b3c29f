/*
 * Tests RunBackup, which takes a backup through the external backup program on a simulated suite
 * and returns boTaken, boContinueWithout or boStop. Writing a control file in the sandbox programs
 * folder sets how the backup program's next runs exit. Database sizes and drive free space are set
 * on the simulated server. Answers are queued for the message boxes a path reaches, and
 * OnMessageBox callbacks change the suite while a box is open. Checks read the window's lines, the
 * recorded boxes, the log, the server's session log, the installation checker's start log and the
 * tool lock file.
 */
#include "backup/BackupExecution.h"

#include "backup/BackupActions.h"
#include "db/TaxModule.h"
#include "platform/core/Format.h"
#include "platform/os/FileService.h"
#include "platform/os/PathMapper.h"
#include "platform/sql/ValueConversion.h"
#include "sandbox/SuiteSandbox.h"
#include "suite/ToolInUseLock.h"
#include "support/platform/IgnoredWindowEvents.h"
#include "support/system/SimulatedSuite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

namespace tarnwick {
namespace {

using test::TRecordedDialog;

constexpr const char* CancelLine = "You have chosen to cancel before the utility has completed.";
// Each start of the installation checker adds a line to this log, so its line count is the number
// of starts.
constexpr const char* UpgradeChecker = "\\\\SRV01\\VexholmTaxationReadOnly\\Kelmoor.log";
// The tool lock is held exactly while this file exists.
constexpr const char* ToolLock = "\\\\SRV01\\VexholmTaxationShareDir\\Locks\\Tool.use";

// RunBackup on the demo's suite with the real backup program and installation checker.
class BackupExecutionTest : public ::testing::Test {
protected:
    // The program as the build makes it: its original name exempts it from the registered versions.
    BackupExecutionTest()
    {
        test::TProgramVersion program;
        program.OriginalFilename = "Tarnwick.exe";
        suite_.UseProgram(program);
    }

    // A fresh history is built from the master connection on every call, so each run reads the
    // backup records as they are then. The default action is the scheduled backup.
    TBackupOutcome Run(int action = baScheduled)
    {
        TBackupRestoreInfo history(GetTaxModule().MasterCon);
        return RunBackup(*window_, log_, GetTaxModule(), history, action);
    }

    // What Brevalt.ini asks of the backup program's next runs; empty: nothing.
    void ControlBackup(const std::string& text) const
    {
        // Mapped to a local path in the sandbox. An empty text deletes the file so later runs
        // succeed. Binary mode keeps the \r\n line ends exactly as written.
        const std::string file =
            os::PathMapper().LocalPath(std::string(sandbox::SandboxProgramsDir) + "Brevalt.ini");
        if (text.empty())
            std::filesystem::remove(file);
        else
            std::ofstream(file, std::ios::binary) << text;
    }
    // TaxMaster gets the given size in KB and the three data sets get zero, so the space needed is
    // TaxMaster's size plus the margin.
    void SetFileSizes(long long taxMasterKB)
    {
        suite_.Server().SetFileSizes("TaxMaster", taxMasterKB, 0);
        for (int dataset = 1; dataset <= 3; ++dataset)
            suite_.Server().SetFileSizes(Format("TaxData%d", {dataset}), 0, 0);
    }
    // Only drive C exists, so a folder on any other drive or share has no free space to measure.
    void SetFreeSpace(long long freeMB) { suite_.Server().SetDrives({{'C', freeMB}}); }

    const TStringList& Messages() const { return suite_.Toolkit->Window()->Lines; }
    std::vector<TRecordedDialog> Questions() const { return suite_.Toolkit->Boxes(); }
    // Matches a substring, so callers may include the level prefix or leave it out.
    bool Logged(const std::string& line) const
    {
        for (const auto& logged : log_.Lines())
            if (logged.find(line) != std::string::npos) return true;
        return false;
    }
    // An empty list means the checker never started.
    TStringList UpgradeCheckerStarts() const
    {
        const std::string log = os::PathMapper().LocalPath(UpgradeChecker);
        return std::filesystem::exists(log) ? os::Files().ReadLines(log) : TStringList{};
    }
    bool ToolLockHeld() const { return std::filesystem::exists(os::PathMapper().LocalPath(ToolLock)); }
    // Empty when the latest-backup setting has no row.
    std::string LatestBackupFile()
    {
        const auto outcome = suite_.Server().Execute(
            "TaxMaster", "SELECT Value FROM MasterSettings WHERE Name='ZBkUpActionLatestBkUp:File'");
        const auto& rows = outcome.Sets.at(0).Rows;
        return rows.empty() ? std::string() : sql::ValueToString(rows[0][0]);
    }

    test::SimulatedSuite suite_;
    test::TIgnoredWindowEvents form_;
    std::unique_ptr<ui::IUtilityWindow> window_ = suite_.Toolkit->NewUtilityWindow(form_);
    TErrorLevelWriter log_{"", true, true};
};

// The tool lock is taken first, as after the start-up gate. After a successful run it is held
// again, and no session this process opened before the backup program started appears after it
// finished.
TEST_F(BackupExecutionTest, ABackupIsTakenWithTheConnectionsClosedAndTheToolLockGivenBackMeanwhile)
{
    ASSERT_TRUE(AcquireToolLock(false)); // held as after the start-up gate
    EXPECT_EQ(Run(), boTaken);

    EXPECT_EQ(Messages(),
              (TStringList{"Taking a backup - please wait...", "Backup completed successfully.", ""}));
    EXPECT_TRUE(Questions().empty());
    EXPECT_TRUE(Logged("   INFO:  Backup completed successfully."));
    const std::string file = LatestBackupFile();
    ASSERT_FALSE(file.empty());
    const auto sets = suite_.Server().Execute("master", "RESTORE HEADERONLY FROM DISK='" + file + "'");
    EXPECT_EQ(sets.Sets.at(0).Rows.size(), 4u);
    EXPECT_TRUE(ToolLockHeld());
    ReleaseToolLock();

    // No session this program had open before the backup program started is used after it.
    const auto log = suite_.Server().Log();
    const auto isBackupProgram = [](const auto& entry) { return entry.Application == "Vexholm Backup"; };
    const auto first = std::find_if(log.begin(), log.end(), isBackupProgram);
    // base() of the reverse iterator points just past the backup program's last entry, so the scan
    // below covers only entries after it.
    const auto last = std::find_if(log.rbegin(), log.rend(), isBackupProgram).base();
    ASSERT_NE(first, log.end());
    std::set<int> before;
    for (auto entry = log.begin(); entry != first; ++entry)
        if (entry->ProcessId == getpid()) before.insert(entry->SessionId);
    // Sessions must exist before the backup, or the check below proves nothing.
    EXPECT_FALSE(before.empty());
    for (auto entry = last; entry != log.end(); ++entry)
        if (entry->ProcessId == getpid()) {
            EXPECT_EQ(before.count(entry->SessionId), 0u) << entry->Text;
        }
}

TEST_F(BackupExecutionTest, TheDriveMustHoldTheDatabasesAndFiveHundredMegabytes)
{
    // 1536000 KB is 1500 MB, so 1500 + 500 = 2000 MB is required, shown as 2.0 GB. With 800 MB
    // free the question is asked and Cancel stops the run. With 2000 MB free there is no question,
    // so an exact match is enough.
    SetFileSizes(1536000); // 1500 MB
    const struct {
        long long FreeMB;
        bool Asked;
    } cases[] = {{800, true}, {2000, false}};
    for (const auto& c : cases) {
        SetFreeSpace(c.FreeMB);
        if (c.Asked) suite_.Toolkit->Answer(ui::mrCancel);
        const std::size_t before = Questions().size();
        EXPECT_EQ(Run(), c.Asked ? boStop : boTaken) << c.FreeMB;
        EXPECT_EQ(Questions().size() - before, c.Asked ? 1u : 0u);
        EXPECT_EQ(Messages().back(), c.Asked ? "Click Close to exit." : "");
        // The lock is released after each pass so the next pass starts as the first one did.
        ReleaseToolLock();
    }
    // The first recorded box belongs to the 800 MB pass.
    const TRecordedDialog question = Questions().at(0);
    EXPECT_EQ(
        question.Text,
        "There is not enough disk space for a backup on the machine on which the SQL server is "
        "located.\r\n\r\nBackup directory: C:\\VexholmBackups\\\r\nSQL server machine name: SRV01\r\n"
        "Free space available: 800 MB\r\nMinimum space required: 2.0 GB\r\n\r\nIf you free sufficient disk "
        "space, you may be able to back up your data now.\r\n\r\nDo you wish to try running a backup "
        "now?\r\n\r\nSelect Yes after freeing disk space to perform the backup (recommended).\r\nSelect No "
        "to continue without taking a backup.");
    EXPECT_EQ(question.Buttons,
              (ui::TMsgDlgButtons{ui::TMsgDlgBtn::mbYes, ui::TMsgDlgBtn::mbNo, ui::TMsgDlgBtn::mbCancel}));
    EXPECT_TRUE(Logged("   INFO:  There is not enough disk space"));
    EXPECT_TRUE(Logged("  ERROR:  You have chosen to cancel before the utility has completed."));
}

TEST_F(BackupExecutionTest, ANetworkFolderHasNoDriveSoEveryPassFindsTooLittleSpace)
{
    // A share has no drive letter, so the free space reads as -1 MB and the check fails on every
    // pass. Yes repeats the check, No continues without a backup, and nothing is written to the
    // window.
    suite_.Server().MakeFolder("\\\\NAS01\\Backups\\");
    suite_.SetSetting("TaxMaster", "MasterSettings", "ZBkUpCfg:SQLDestDir", "\\\\NAS01\\Backups\\");
    suite_.Toolkit->Answer(ui::mrYes);
    suite_.Toolkit->Answer(ui::mrNo);

    EXPECT_EQ(Run(), boContinueWithout);
    ASSERT_EQ(Questions().size(), 2u);
    for (const auto& question : Questions())
        EXPECT_NE(question.Text.find("Backup directory: \\\\NAS01\\Backups\\\r\nSQL server machine name: "
                                     "SRV01\r\nFree space available: -1 MB\r\n"),
                  std::string::npos)
            << question.Text;
    EXPECT_TRUE(Logged("User chose Yes"));
    EXPECT_TRUE(Logged("User chose No"));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(BackupExecutionTest, AMissingFolderMadeBeforeYesIsFoundOnTheNextPass)
{
    suite_.SetSetting("TaxMaster", "MasterSettings", "ZBkUpCfg:SQLDestDir", "C:\\Missing");
    suite_.Toolkit->Answer(ui::mrYes);
    // The folder is created while the box is open, so the pass after Yes finds it and takes the
    // backup. The configured path gains a trailing backslash, and the backup file is placed under
    // it.
    suite_.Toolkit->OnMessageBox(
        [this](const TRecordedDialog&) { suite_.Server().MakeFolder("C:\\Missing\\"); });

    EXPECT_EQ(Run(), boTaken);
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_EQ(
        Questions()[0].Text,
        "The currently selected backup directory is missing or not accessible on the machine on which the "
        "SQL server is located.\r\n\r\nBackup directory: C:\\Missing\\\r\nSQL server machine name: "
        "SRV01\r\n\r\nPlease check that this directory exists and has appropriate permissions.\r\n\r\nDo you "
        "wish to try running a backup now?\r\n\r\nSelect Yes to perform the backup (recommended).\r\nSelect "
        "No to continue without taking a backup.");
    EXPECT_TRUE(StartsText("C:\\Missing\\VexholmTaxation_", LatestBackupFile()));
    ReleaseToolLock();
}

TEST_F(BackupExecutionTest, EachPassMeasuresTheSpaceAgain)
{
    suite_.SetSetting("TaxMaster", "MasterSettings", "ZBkUpCfg:SQLDestDir", "C:\\Missing");
    suite_.Toolkit->Answer(ui::mrYes);
    suite_.Toolkit->Answer(ui::mrCancel);
    // Meanwhile the folder is made, the databases grow and the drive fills.
    suite_.Toolkit->OnMessageBox([this](const TRecordedDialog&) {
        suite_.Server().MakeFolder("C:\\Missing\\");
        SetFileSizes(1536000);
        SetFreeSpace(800);
    });

    EXPECT_EQ(Run(), boStop);
    ASSERT_EQ(Questions().size(), 2u);
    EXPECT_NE(Questions()[1].Text.find("Free space available: 800 MB\r\nMinimum space required: 2.0 GB\r\n"),
              std::string::npos)
        << Questions()[1].Text;
}

TEST_F(BackupExecutionTest, AnInstallationCheckerThatCannotStartStops)
{
    // Exit code 3 makes the backup fail, and with the checker's executable removed, Yes and No
    // both stop because the checker cannot start.
    ControlBackup("ExitCode=3\r\nReason=Disk full.\r\n");
    std::filesystem::remove(os::PathMapper().LocalPath("\\\\SRV01\\VexholmTaxationReadOnly\\Kelmoor.exe"));
    for (const ui::TModalResult answer : {ui::mrYes, ui::mrNo}) {
        suite_.Toolkit->Answer(answer);
        EXPECT_EQ(Run(), boStop);
        ASSERT_GE(Messages().size(), 5u);
        // Only the last five lines are compared, because each pass in the loop adds to the window.
        EXPECT_EQ(TStringList(Messages().end() - 5, Messages().end()),
                  (TStringList{"Backup operation failed.", "Running Installation Checker - please wait...",
                               "Installation Checker failed to run.", CancelLine, "Click Close to exit."}));
    }
    EXPECT_TRUE(Logged("  ERROR:  Installation Checker failed to run."));
}

TEST_F(BackupExecutionTest, AFailedBackupShowsItsReasonAndNoRunsTheCheckerOnce)
{
    // The failure reason appears quoted in the box. No runs the checker once with /UPGRADE and
    // continues without a backup, and the tool lock is no longer held afterwards.
    ControlBackup("ExitCode=3\r\nReason=The media is write protected.\r\n");
    suite_.Toolkit->Answer(ui::mrNo);

    EXPECT_EQ(Run(), boContinueWithout);
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_EQ(
        Questions()[0].Text,
        "The backup has failed with the following error:\r\n\r\n\"The media is write protected.\"\r\n\r\n"
        "Backup directory: C:\\VexholmBackups\\\r\nSQL server machine name: SRV01\r\n\r\nPlease review the "
        "guide for further information and instructions on how to proceed.\r\n\r\nIf you have been able to "
        "resolve the issue do you wish to try running a backup now?\r\n\r\nSelect Yes to run Installation "
        "Checker and try performing the backup again (recommended).\r\nSelect No to run Installation "
        "Checker and continue without taking a backup.");
    EXPECT_EQ(Messages(), (TStringList{"Taking a backup - please wait...", "Backup operation failed.",
                                       "Running Installation Checker - please wait..."}));
    EXPECT_TRUE(Logged("  ERROR:  Backup operation failed."));
    const TStringList starts = UpgradeCheckerStarts();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_TRUE(StartsText("/UPGRADE ", starts[0])) << starts[0];
    EXPECT_FALSE(ToolLockHeld());
}

TEST_F(BackupExecutionTest, YesAfterAFailureRunsTheCheckerAndTriesAgain)
{
    ControlBackup("ExitCode=3\r\nReason=Disk full.\r\n");
    suite_.Toolkit->Answer(ui::mrYes);
    // The control file is removed while the failure box is open, so the retry after Yes and the
    // checker succeeds.
    suite_.Toolkit->OnMessageBox([this](const TRecordedDialog&) { ControlBackup(""); });

    EXPECT_EQ(Run(), boTaken);
    EXPECT_EQ(UpgradeCheckerStarts().size(), 1u);
    EXPECT_EQ(Messages().back(), "");
    EXPECT_FALSE(LatestBackupFile().empty());
    ReleaseToolLock();
}

TEST_F(BackupExecutionTest, AFailureWithoutARecordOrAProgramThatCannotStartStops)
{
    // With Record=0 the failure has no readable reason, so the run stops without asking. Removing
    // the backup program's executable then makes the next run fail to start, again with no
    // question.
    ControlBackup("ExitCode=3\r\nRecord=0\r\n");
    EXPECT_EQ(Run(), boStop);
    EXPECT_EQ(Messages(),
              (TStringList{"Taking a backup - please wait...", "Backup operation failed.",
                           "Unable to extract backup failure reason.", CancelLine, "Click Close to exit."}));

    std::filesystem::remove(
        os::PathMapper().LocalPath(std::string(sandbox::SandboxProgramsDir) + "Brevalt.exe"));
    EXPECT_EQ(Run(), boStop);
    EXPECT_TRUE(Logged("  ERROR:  Failed to start backup."));
    EXPECT_TRUE(Questions().empty());
}

TEST_F(BackupExecutionTest, UsersWhoLoggedInDuringTheBackupStopTheRun)
{
    // A user row held in use while the backup runs brings up the users question after the backup.
    // No stops the run without terminating the program and releases the tool lock.
    suite_.Server().Execute("TaxMaster", "INSERT INTO AppsInUse (Computer, Handle, User, Application) VALUES "
                                         "('WS04', 1, 'asmith', 'Vexholm Taxation')");
    suite_.Server().HoldAppsInUseLock("WS04", 1);
    suite_.Toolkit->Answer(ui::mrNo);

    EXPECT_EQ(Run(), boStop);
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_TRUE(StartsText("The following users are currently in Vexholm Taxation.", Questions()[0].Text));
    EXPECT_EQ(Messages(),
              (TStringList{"Taking a backup - please wait...", "Backup completed successfully.", "",
                           "Failed to continue after backup phase.", CancelLine, "Click Close to exit."}));
    EXPECT_FALSE(suite_.Toolkit->Terminated());
    EXPECT_FALSE(ToolLockHeld());
}

TEST_F(BackupExecutionTest, ThePostInstallBackupUsesItsSwitchAndItsOwnRecord)
{
    // Older scheduled-backup records are set first, and the box must show only the post-install
    // failure's own reason.
    suite_.SetSetting("TaxMaster", "MasterSettings", "ZBkUpActionScheduledBkUp:File",
                      "C:\\VexholmBackups\\old.bak");
    suite_.SetSetting("TaxMaster", "MasterSettings", "ZBkUpActionScheduledBkUp:ErrMsg", "An older failure.");
    ControlBackup("ExitCode=5\r\nReason=The post-install backup failed.\r\n");
    suite_.Toolkit->Answer(ui::mrCancel);

    EXPECT_EQ(Run(baPostInstall), boStop);
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_NE(Questions()[0].Text.find("\"The post-install backup failed.\""), std::string::npos);
    // Cancel at the first box stops the run before the checker is started.
    EXPECT_TRUE(UpgradeCheckerStarts().empty());
}

} // namespace
} // namespace tarnwick
