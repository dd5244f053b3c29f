/*
 * Tests DecideBackup, which decides whether a backup is taken before the utility runs. It can ask
 * a first question, then a second one, then show a confirmation window. Each test queues its
 * answers in the simulated toolkit before it calls Decide, so the queued answers must match the
 * questions that path reaches. Each test then checks the message boxes shown, the lines logged at
 * each level, the lines written to the utility window and whether Run is enabled. A separate test
 * checks how SecondBackupQuestion describes the age of the last backup, with no fixture.
 */
#include "backup/BackupDecision.h"

#include "backup/BackupActions.h"
#include "db/TaxLogins.h"
#include "db/TaxModule.h"
#include "platform/core/DateTime.h"
#include "support/platform/IgnoredWindowEvents.h"
#include "support/system/SimulatedSuite.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// Expected text of the first request, which is the only question when the answer is Yes.
constexpr const char* FirstQuestion =
    "You must take a backup before running this utility.\r\n\r\nDo you want to take a backup now?";
// Expected second request when no readable backup is known; SecondBackupQuestion also returns it
// for a zero date.
constexpr const char* NoBackupsQuestion =
    "There are no Vexholm Taxation backups available.\r\n\r\nYou will not be able to restore and may lose "
    "all "
    "your Vexholm Taxation data.\r\n\r\nDo you wish to take a backup now?\r\n\r\nSelect Yes to take a backup "
    "now "
    "(strongly recommended).\r\nSelect No to continue and risk losing all your Vexholm Taxation data.";
// Written to the window, and logged as INFO, whenever a cancel stops the decision.
constexpr const char* CancelLine = "You have chosen to cancel before the utility has completed.";

// The backup decision on a simulated suite with the real backup program, as Run makes it:
// Run disabled, a connection to master as TaxAdmin.
class BackupDecisionTest : public ::testing::Test {
protected:
    BackupDecisionTest()
    {
        suite.UseProgram({.OriginalFilename = "Tarnwick.exe"});
        // Run starts disabled so the cancel tests can tell whether a path enables it again: cancel
        // in the window does, cancel at the second request does not.
        window_->SetButtonEnabled(ui::TWindowButton::btnUpdate, false);
        connection_.SetConnectionString(
            GetTaxModule().ConnectionStringFor("master", TaxAdminUser, TaxAdminPassword));
    }

    // Passing true stands for a script that asks to skip the backup. The result is false only on
    // the cancel paths tested here.
    bool Decide(bool noBackup = false)
    {
        return DecideBackup(connection_, noBackup, *window_, log_, GetTaxModule());
    }

    // The last successful backup the backup program recorded.
    void RecordLastBackup(const std::string& file, TDateTime date)
    {
        // Three settings are built from the latest action's key plus File, Date and Success. All
        // three are written so the decision sees a successful record, and the date uses
        // DateTimeToStr so it reads back in the same format.
        const std::string prefix = std::string(BackupActions[baLatest].SettingsKey);
        suite.SetSetting("TaxMaster", "MasterSettings", prefix + "File", file);
        suite.SetSetting("TaxMaster", "MasterSettings", prefix + "Date", DateTimeToStr(date));
        suite.SetSetting("TaxMaster", "MasterSettings", prefix + "Success", "True");
    }

    // Only message boxes are counted, not the confirmation window, so a path that reaches the
    // window still shows two questions.
    TStringList Questions() const
    {
        TStringList texts;
        for (const auto& box : suite.Toolkit->Boxes()) texts.push_back(box.Text);
        return texts;
    }
    // Keeps only lines at one level and strips that prefix, padding included, so expectations
    // compare bare sentences; for example "   INFO:  " leaves "Chosen to take Backup".
    TStringList LoggedAt(std::string_view prefix) const
    {
        TStringList lines;
        for (const auto& line : log_.Lines())
            if (line.starts_with(prefix)) lines.push_back(line.substr(prefix.size()));
        return lines;
    }
    const TStringList& Messages() const { return suite.Toolkit->Window()->Lines; }

    test::SimulatedSuite suite;
    test::TIgnoredWindowEvents form_;
    // Built from suite and form_, so those two must stay declared above it for member
    // initialisation order.
    std::unique_ptr<ui::IUtilityWindow> window_ = suite.Toolkit->NewUtilityWindow(form_);
    TErrorLevelWriter log_{"", true, true};
    TVexholmADOConnection connection_;
};

// The day count truncates whole days and falls back to "less than 24 hours" for recent or future
// times.
TEST(SecondBackupQuestionTest, SaysHowLongAgoTheLastBackupWas)
{
    const TDateTime now = EncodeDate(2025, 12, 8) + EncodeTime(10, 0, 0);
    EXPECT_EQ(SecondBackupQuestion(0, now), NoBackupsQuestion);
    // 25.0 / 24 is 25 hours earlier, which gives "1 days ago" and a time one hour before now on
    // the previous day.
    const std::string daysAgo = SecondBackupQuestion(now - 25.0 / 24, now);
    EXPECT_TRUE(
        daysAgo.starts_with("Your last backup was taken 1 days ago at 07/12/2025 09:00:00.\r\n\r\nIf you "
                            "need to restore you will lose any changes you have made since then and will "
                            "not be able to recover them."))
        << daysAgo;
    EXPECT_TRUE(daysAgo.ends_with("Select No to continue with the existing backup at your own risk."));
    // 10.5 days earlier truncates to 10, not 11.
    EXPECT_TRUE(
        SecondBackupQuestion(now - 10.5, now).starts_with("Your last backup was taken 10 days ago at "));
    // A backup 23 hours old, or one dated 2 days in the future, is worded as recent rather than as
    // zero or negative days.
    for (const TDateTime recent : {now - 23.0 / 24, now + 2})
        EXPECT_TRUE(
            SecondBackupQuestion(recent, now)
                .starts_with("Your last backup was taken less than 24 hours ago at " + DateTimeToStr(recent) +
                             ".\r\n\r\nIf you need to restore you will lose any changes you have made since "
                             "then.\r\n\r\n"));
    // A date at midnight prints without a time; 56 is the length of the expected sentence with its
    // blank line.
    EXPECT_EQ(SecondBackupQuestion(EncodeDate(2025, 12, 7), now).substr(0, 56),
              "Your last backup was taken 1 days ago at 07/12/2025.\r\n\r\n");
}

TEST_F(BackupDecisionTest, AScriptWithoutBackupAsksNothingAndReadsNoHistory)
{
    // The server log is cleared first so the setup's statements do not count against the check
    // that no history is read.
    suite.Server().ClearLog();
    EXPECT_TRUE(Decide(true));
    EXPECT_TRUE(suite.Toolkit->Dialogs().empty());
    EXPECT_EQ(log_.Lines(), TStringList{"   INFO:  Skipping automatic backup operation as per script."});
    EXPECT_TRUE(suite.Server().Statements().empty());
}

// One Yes takes the backup at once; the first box is a confirmation. The scheduled action's File
// setting shows the backup ran through that action.
TEST_F(BackupDecisionTest, YesToTheFirstRequestTakesTheBackupAndAsksNoMore)
{
    suite.Toolkit->Answer(ui::mrYes);
    EXPECT_TRUE(Decide());
    EXPECT_EQ(Questions(), TStringList{FirstQuestion});
    EXPECT_EQ(suite.Toolkit->Boxes()[0].Kind, ui::TMsgDlgType::mtConfirmation);
    EXPECT_EQ(LoggedAt("   INFO:  "),
              (TStringList{"You must take a backup before running this utility.", "Chosen to take Backup",
                           "Taking a backup - please wait...", "Backup completed successfully."}));
    EXPECT_FALSE(suite
                     .Scalar("TaxMaster", "SELECT Value FROM MasterSettings WHERE "
                                          "Name='ZBkUpActionScheduledBkUp:File'")
                     .empty());
}

// Yes at the second request (false) or in the confirmation window (true).
class YesToALaterRequestTest : public BackupDecisionTest, public ::testing::WithParamInterface<bool> {};

// Either No then Yes, or No, No, then Yes in the window. Both take one backup and log the choice
// once.
TEST_P(YesToALaterRequestTest, TakesTheBackupAndAsksNoMore)
{
    const bool inTheWindow = GetParam();
    suite.Toolkit->Answer(ui::mrNo);
    if (inTheWindow) {
        suite.Toolkit->Answer(ui::mrNo);
        suite.Toolkit->AnswerConfirmBackup(ui::mrYes, false);
    } else {
        suite.Toolkit->Answer(ui::mrYes);
    }
    EXPECT_TRUE(Decide());
    EXPECT_EQ(Questions().size(), 2u);
    // The window is recorded only when the second answer was No.
    EXPECT_EQ(suite.Toolkit->ConfirmBackup() != nullptr, inTheWindow);
    EXPECT_EQ(LoggedAt("   INFO:  Chosen to take Backup").size(), 1u);
    EXPECT_FALSE(suite
                     .Scalar("TaxMaster", "SELECT Value FROM MasterSettings WHERE "
                                          "Name='ZBkUpActionScheduledBkUp:File'")
                     .empty());
}

INSTANTIATE_TEST_SUITE_P(BackupDecision, YesToALaterRequestTest, ::testing::Bool());

// The recorded file was never written to the server, so reading its header fails. That failure is
// logged as one ERROR and reported once, and the second request then uses the no-backups text.
TEST_F(BackupDecisionTest, AnUnreadableLastBackupCountsAsNone)
{
    RecordLastBackup("C:\\VexholmBackups\\Gone.bak", Now() - 3);
    suite.Toolkit->Answer(ui::mrNo);
    suite.Toolkit->Answer(ui::mrNo);
    suite.Toolkit->AnswerConfirmBackup(ui::mrNo, true);
    EXPECT_TRUE(Decide());

    EXPECT_EQ(Questions(), (TStringList{FirstQuestion, NoBackupsQuestion}));
    EXPECT_NE(suite.Toolkit->ConfirmBackup()->Message.find("you will not be able to roll back"),
              std::string::npos);
    const TStringList errors = LoggedAt("  ERROR:  ");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with("Failed to read backup file - ")) << errors[0];
    EXPECT_EQ(suite.Reported.size(), 1u);
    EXPECT_EQ(LoggedAt("   INFO:  Last successful backup file: "),
              TStringList{"C:\\VexholmBackups\\Gone.bak"});
    // Declining the first request, the second request and the window each logs its own WARNING,
    // three in all.
    const TStringList warnings = LoggedAt("WARNING:  ");
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_TRUE(warnings[0].starts_with("User declined first backup request "));
    EXPECT_TRUE(warnings[1].starts_with("User declined second backup request "));
    EXPECT_TRUE(warnings[2].starts_with("User declined third backup request "));
}

TEST_F(BackupDecisionTest, AReadableLastBackupIsNamedInTheSecondRequestAndTheWindow)
{
    // A quote in the file's name does not break the statement that reads it.
    const TDateTime taken = EncodeDate(2025, 1, 2) + EncodeTime(3, 4, 5);
    // The file must exist on the server for its header to be read; recording the setting alone is
    // not enough.
    suite.Server().WriteBackupFile("C:\\VexholmBackups\\O'Neill.bak", "TaxMaster");
    RecordLastBackup("C:\\VexholmBackups\\O'Neill.bak", taken);
    suite.Toolkit->Answer(ui::mrNo);
    suite.Toolkit->Answer(ui::mrNo);
    suite.Toolkit->AnswerConfirmBackup(ui::mrNo, true);
    EXPECT_TRUE(Decide());
    EXPECT_TRUE(Questions().at(1).starts_with("Your last backup was taken "));
    // The second request and the window both show the recorded time taken from the header, not the
    // current time.
    EXPECT_NE(Questions().at(1).find(" days ago at 02/01/2025 03:04:05."), std::string::npos);
    EXPECT_NE(suite.Toolkit->ConfirmBackup()->Message.find("data since 02/01/2025 03:04:05."),
              std::string::npos);
    EXPECT_TRUE(LoggedAt("  ERROR:  ").empty());
    bool read = false;
    // The quote in the file name must appear doubled inside the RESTORE statement.
    for (const auto& entry : suite.Server().Statements())
        read = read || entry.Text == "RESTORE HEADERONLY FROM DISK='C:\\VexholmBackups\\O''Neill.bak'";
    EXPECT_TRUE(read);
}

// Cancel at the second request returns false, writes only the cancel line and leaves Run disabled.
TEST_F(BackupDecisionTest, CancelAtTheSecondRequestStopsWithRunStillDisabled)
{
    suite.Toolkit->Answer(ui::mrNo);
    suite.Toolkit->Answer(ui::mrCancel);
    EXPECT_FALSE(Decide());
    EXPECT_EQ(Messages(), TStringList{CancelLine});
    EXPECT_FALSE(window_->ButtonEnabled(ui::TWindowButton::btnUpdate));
    EXPECT_EQ(log_.Lines().back(), std::string("   INFO:  ") + CancelLine);
}

// Cancel in the window adds a hint about running without a backup and enables Run, so the person
// can start again.
TEST_F(BackupDecisionTest, CancelInTheWindowEnablesRunAgain)
{
    suite.Toolkit->Answer(ui::mrNo);
    suite.Toolkit->Answer(ui::mrNo);
    suite.Toolkit->AnswerConfirmBackup(ui::mrCancel, false);
    EXPECT_FALSE(Decide());
    EXPECT_EQ(Messages(),
              (TStringList{CancelLine,
                           "If it is not possible to take a backup, you may choose to run the utility "
                           "without a backup at your own risk.",
                           "", "", "Click Run to start again, or click Close to exit."}));
    EXPECT_TRUE(window_->ButtonEnabled(ui::TWindowButton::btnUpdate));
    // Both sentences are logged too; the hint to press Run again only shows.
    const TStringList& log = log_.Lines();
    // Guards the end() - 2 range below against a shorter log.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(
        TStringList(log.end() - 2, log.end()),
        (TStringList{std::string("   INFO:  ") + CancelLine,
                     "   INFO:  If it is not possible to take a backup, you may choose to run the utility "
                     "without a backup at your own risk."}));
}

// Yes in the window leads to a backup attempt that fails on the missing folder. No there
// continues, and the window appears a second time, where No ends the decision.
TEST_F(BackupDecisionTest, ABackupGoneWithoutInTheWindowShowsTheWindowAgain)
{
    // The backup folder is missing: the person goes on without a backup there, and is asked again.
    suite.SetSetting("TaxMaster", "MasterSettings", "ZBkUpCfg:SQLDestDir", "C:\\Nowhere\\");
    suite.Toolkit->Answer(ui::mrNo);
    suite.Toolkit->Answer(ui::mrNo);
    suite.Toolkit->AnswerConfirmBackup(ui::mrYes, false);
    suite.Toolkit->Answer(ui::mrNo); // the missing folder: continue without a backup
    suite.Toolkit->AnswerConfirmBackup(ui::mrNo, true);
    EXPECT_TRUE(Decide());
    int windows = 0;
    // Counts confirmation windows among all dialogs, message boxes included.
    for (const auto& dialog : suite.Toolkit->Dialogs())
        windows += dialog.Dialog == test::TDialogKind::ConfirmBackup;
    EXPECT_EQ(windows, 2);
    // Three declines: first request, second request and the second window.
    EXPECT_EQ(LoggedAt("WARNING:  ").size(), 3u);
}

} // namespace
} // namespace tarnwick
