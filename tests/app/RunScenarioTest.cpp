/*
 * Runs the real upgrade window end to end on a simulated suite. Scripts are set with UseScript,
 * the toolkit's answers for boxes, the backup confirmation, inputs and save dialogs are queued in
 * advance, and Run is pressed as a click. Each test then checks the message area, the buttons, the
 * boxes shown, the log file with its dates masked, the server's settings and statements, the
 * version record and the tool lock file. The log file is compared line by line with reports built
 * from Header, Logged and Footer. Parameterised suites cover each failing check and each installed
 * version that the checks let through.
 */
#include "FormOnSuite.h"
#include "app/ScriptExecution.h"
#include "app/TextHelpers.h"
#include "app/UpgradeForm.h"
#include "platform/core/Format.h"
#include "platform/os/FileService.h"
#include "platform/ui/ApplicationErrors.h"
#include "support/platform/SimulatedServer.h"
#include "support/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

using namespace tarnwick;

namespace {

using ui::TWindowButton;

// Ten spaces, as wide as every log prefix ("   INFO:  ", "  ERROR:  " and "WARNING:  " are each
// ten characters), so continuation lines line up; Separator adds 80 dashes after them.
const std::string Blanks(10, ' ');
const std::string Separator = Blanks + std::string(80, '-');
constexpr const char* CheckingLine = "Checking software version and whether any users are in the software...";
// The text of the first backup question box; its lines are logged under the INFO prefix before the
// answer is logged.
constexpr const char* FirstQuestion =
    "You must take a backup before running this utility.\r\n\r\nDo you want to take a backup now?";
// The closing text shared by the version-check boxes; each of those boxes adds it after a blank
// line.
constexpr const char* CompatibleUtilityText =
    "Check the Vexholm website or contact us for a utility that is compatible with the installed version of "
    "Vexholm Taxation.\r\n\r\nClick OK to exit.";

// Whole runs: the real window on a simulated suite, Run pressed as a person presses it, the
// suite's backup program and installation checker run as programs of their own.
class RunScenarioTest : public test::FormOnSuite {
protected:
    // Options default to none; the parameterised fixtures below pass sandbox options taken from
    // their parameter, so those options are in place before the sandbox is built.
    explicit RunScenarioTest(sandbox::TSandboxOptions options = {}) : FormOnSuite(std::move(options)) {}

    // Presses Run while it is enabled, through the toolkit's guard as a click arrives.
    void PressRun(TUpgradeForm& form)
    {
        ASSERT_TRUE(form.Window().ButtonEnabled(TWindowButton::btnUpdate));
        ui::CallGuarded([&form] { form.btnUpdateClick(); });
    }

    // Tarnwick.log with every date and time written as <time>; empty when there is none.
    TStringList LogFile(const TUpgradeForm& form) const
    {
        // The path comes from the form's log writer. A missing file gives an empty list, which
        // FailingCheckTest uses to show that no report was started.
        const std::string path = form.LogWriter->FileName();
        if (!os::Files().FileExists(path)) return {};
        // Matches a date with an optional time of day, so every line holding a date or a date and
        // time compares equal to an expected line holding "<time>".
        static const std::regex time(R"(\d\d/\d\d/\d\d\d\d( \d\d:\d\d:\d\d)?)");
        TStringList lines;
        for (const auto& line : os::Files().ReadLines(path))
            lines.push_back(std::regex_replace(line, time, "<time>"));
        return lines;
    }
    static TStringList Header()
    {
        // Nine lines in all, so a report's first body line has index 9, as the failing-script test
        // uses.
        return {"",
                Separator,
                Blanks + "Taxation Utility 2025 R2  2025 R2 (28.1.16.9999)",
                Separator,
                Blanks + "Report Generated on <time>",
                Separator,
                Blanks + "Computer 'SRV01', Username: jbloggs",
                Separator,
                ""};
    }
    // Four lines that close every report, including the report of a run whose script failed.
    static TStringList Footer() { return {"", Separator, Blanks + "Report Finished on <time>", Separator}; }
    // The report of a run whose script asks for no backup and succeeds.
    static TStringList ReportWithoutBackup()
    {
        // The whole report of a [NOBACKUP] script that succeeds: the skip line, then the running
        // line, between the header and footer.
        return Joined({Header(),
                       {"   INFO:  Skipping automatic backup operation as per script.",
                        "   INFO:  Running Script... <time>"},
                       Footer()});
    }
    // A multi-line message as the log lays it out.
    static TStringList Logged(const std::string& prefix, const std::string& text)
    {
        TStringList lines;
        // The first line gets the prefix and each later line gets Blanks instead, so a text of two
        // lines logged as INFO gives "   INFO:  " plus the first line, then ten spaces plus the
        // second.
        for (const auto& line : SplitLines(text)) lines.push_back((lines.empty() ? prefix : Blanks) + line);
        return lines;
    }
    static TStringList Joined(std::initializer_list<TStringList> parts)
    {
        TStringList all;
        // Concatenates the parts in the order given.
        for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    }

    TStringList BoxTexts() const
    {
        TStringList texts;
        // The text of every box the toolkit showed, in the order shown.
        for (const auto& box : toolkit->Boxes()) texts.push_back(box.Text);
        return texts;
    }
    std::string Setting(const std::string& name) const
    {
        // Reads the Value of the MasterSettings row with this Name straight from TaxMaster through
        // the sandbox, not through the form's connections.
        return suite.Scalar("TaxMaster", "SELECT Value FROM MasterSettings WHERE Name='" + name + "'");
    }
    bool ToolLockHeld() const
    {
        // The lock file on the share: it is there after a clean run and after a repair tool, and
        // absent after a [NOLOGOUT] script or a cancelled run.
        return os::Files().FileExists("\\\\SRV01\\VexholmTaxationShareDir\\Locks\\Tool.use");
    }
    // Whether the update of the built-in script is on the server.
    bool BuiltInUpdateApplied() { return test::BuiltInUpdateApplied(Server()); }

    // The window ready for Run, the log of the server's statements empty.
    std::unique_ptr<TUpgradeForm> Ready()
    {
        auto form = ShowForm();
        // The statements sent while the form was shown are dropped, so Statements() holds only
        // what Run sends; FailingCheckTest's ServerAsked check relies on this.
        Server().ClearLog();
        return form;
    }
};

TEST_F(RunScenarioTest, ACleanRunTakesABackupThenRunsTheBuiltInScript)
{
    const auto form = Ready();
    // Queued answer for the next box the run shows: Yes to the first backup question.
    toolkit->Answer(ui::mrYes);
    PressRun(*form);

    EXPECT_EQ(
        form->Window().MessageLines(),
        (TStringList{CheckingLine, "", "Taking a backup - please wait...", "Backup completed successfully.",
                     "", "Running Script...", "", "", std::string(ScriptCompletedLine)}));
    EXPECT_EQ(BoxTexts(), TStringList{FirstQuestion});
    EXPECT_FALSE(form->Window().ButtonEnabled(TWindowButton::btnUpdate));
    EXPECT_TRUE(form->Window().ButtonEnabled(TWindowButton::btnClose));
    EXPECT_EQ(form->Window().ButtonCaption(TWindowButton::btnClose), "Finish");
    EXPECT_EQ(toolkit->Cursor(), ui::TCursor::crDefault);
    EXPECT_EQ(LogFile(*form),
              Joined({Header(),
                      Logged("   INFO:  ", FirstQuestion),
                      {"   INFO:  Chosen to take Backup", "   INFO:  Taking a backup - please wait...",
                       "   INFO:  Backup completed successfully.", "   INFO:  Running Script... <time>"},
                      Footer()}));

    // The backup was taken before the script ran, and the script changed the server.
    EXPECT_TRUE(test::BackupTakenBeforeTheScript(Server()));
    EXPECT_TRUE(TextToBool(Setting("ZBkUpActionScheduledBkUp:Success")));
    EXPECT_TRUE(BuiltInUpdateApplied());
    // The built-in script leaves no version record, and the tool lock file is still there after
    // the run.
    EXPECT_FALSE(os::Files().FileExists(VersionRecordPath()));
    EXPECT_TRUE(ToolLockHeld());
}

TEST_F(RunScenarioTest, AllThreeBackupRequestsDeclinedRunTheScriptWithTheDeclinesLogged)
{
    const auto form = Ready();
    // Three declines: No to the first question, No to the box saying no backups are available,
    // then No in the confirmation window with its accept box ticked, after which the script still
    // runs.
    toolkit->Answer(ui::mrNo);
    toolkit->Answer(ui::mrNo);
    toolkit->AnswerConfirmBackup(ui::mrNo, true);
    PressRun(*form);

    const TStringList boxes = BoxTexts();
    // Only two boxes: the third request is the confirmation window, whose message and acceptance
    // sentence are logged together as one INFO entry.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[1].starts_with("There are no Vexholm Taxation backups available."));
    const std::string window = toolkit->ConfirmBackup()->Message;
    const TStringList log = LogFile(*form);
    const TStringList expected =
        Joined({Header(),
                Logged("   INFO:  ", FirstQuestion),
                {"WARNING:  User declined first backup request <time>"},
                Logged("   INFO:  ", boxes[1]),
                {"WARNING:  User declined second backup request <time>"},
                Logged("   INFO:  ",
                       window + "\r\nI accept the risk of losing some or all of my Vexholm Taxation data by "
                                "continuing without taking a backup."),
                {"WARNING:  User declined third backup request <time>", "   INFO:  Running Script... <time>"},
                Footer()});
    EXPECT_EQ(log, expected);
    EXPECT_EQ(form->Window().ButtonCaption(TWindowButton::btnClose), "Finish");
    EXPECT_TRUE(BuiltInUpdateApplied());
    // No backup was taken, so no scheduled backup file is recorded.
    EXPECT_TRUE(Setting("ZBkUpActionScheduledBkUp:File").empty());
}

TEST_F(RunScenarioTest, ACancelledConfirmationLeavesRunForASecondRunWithItsOwnReport)
{
    const auto form = Ready();
    toolkit->Answer(ui::mrNo);
    toolkit->Answer(ui::mrNo);
    // Cancel with the accept box unticked ends the run before the script and enables Run again.
    toolkit->AnswerConfirmBackup(ui::mrCancel, false);
    PressRun(*form);

    EXPECT_EQ(
        form->Window().MessageLines(),
        (TStringList{CheckingLine, "", "You have chosen to cancel before the utility has completed.",
                     "If it is not possible to take a backup, you may choose to run the utility without a "
                     "backup at your own risk.",
                     "", "", "Click Run to start again, or click Close to exit."}));
    EXPECT_EQ(BoxTexts().size(), 2u);
    EXPECT_EQ(toolkit->ConfirmBackup()->AcceptChecked, false);
    EXPECT_TRUE(form->Window().ButtonEnabled(TWindowButton::btnUpdate));
    EXPECT_TRUE(form->Window().ButtonEnabled(TWindowButton::btnClose));
    // Nothing ran: the lock file is absent, the update is not on the server and nothing was sent
    // as TaxHard.
    EXPECT_FALSE(ToolLockHeld());
    EXPECT_FALSE(BuiltInUpdateApplied());
    EXPECT_TRUE(SentBy("TaxHard").empty());

    // The second press answers Yes and completes. The log file keeps the first run's report and
    // adds a second, so the Generated and Finished lines each appear twice.
    toolkit->Answer(ui::mrYes);
    PressRun(*form);
    EXPECT_EQ(form->Window().ButtonCaption(TWindowButton::btnClose), "Finish");
    EXPECT_TRUE(BuiltInUpdateApplied());
    const TStringList log = LogFile(*form);
    EXPECT_EQ(std::count(log.begin(), log.end(), Blanks + "Report Generated on <time>"), 2);
    EXPECT_EQ(std::count(log.begin(), log.end(), Blanks + "Report Finished on <time>"), 2);
}

TEST_F(RunScenarioTest, AFailingScriptIsReportedAndLeavesNoVersionRecord)
{
    UseScript(
        {"PRINT '[NOBACKUP] [FULL-VERSION-UPDATE] 28.2.0.1'", "USE TaxMaster", "UPDATE NoSuchTable SET X=1"});
    const auto form = Ready();
    PressRun(*form);

    const TStringList lines = form->Window().MessageLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], ScriptErrorLine);
    EXPECT_TRUE(lines[2].starts_with("Invalid object name 'NoSuchTable'.")) << lines[2];
    EXPECT_EQ(lines.back(), "Please contact Vexholm Customer Services on 0100 000 0000. ");
    EXPECT_EQ(form->Window().ButtonCaption(TWindowButton::btnClose), "Close");
    EXPECT_TRUE(form->Window().ButtonEnabled(TWindowButton::btnClose));
    const TStringList log = LogFile(*form);
    // With the nine-line header, indexes 9 and 10 are the skip and running lines and 11 is the
    // error; the last four lines must equal Footer, so the report is closed despite the failure.
    ASSERT_GE(log.size(), 12u);
    EXPECT_EQ(log[9], "   INFO:  Skipping automatic backup operation as per script.");
    EXPECT_EQ(log[10], "   INFO:  Running Script... <time>");
    EXPECT_TRUE(log[11].starts_with("  ERROR:  Invalid object name 'NoSuchTable'.")) << log[11];
    EXPECT_EQ(TStringList(log.end() - 4, log.end()), Footer());
    EXPECT_FALSE(os::Files().FileExists(VersionRecordPath()));
    EXPECT_TRUE(toolkit->Boxes().empty());
}

TEST_F(RunScenarioTest, AnErrorOfTheBackupDecisionIsShownAndLoggedAndTheReportStillClosed)
{
    const auto form = Ready();
    // The backup history cannot be read once the first request is declined.
    Server().FailStatement("ZBkUpActionLatestBkUp:File", "The history is damaged.");
    // One No answers the first question; the next step reads the failing history setting.
    toolkit->Answer(ui::mrNo);
    PressRun(*form);

    // The error escapes the backup decision and is reported exactly once. The message area shows
    // the general error line followed by the message's lines, and the report logs it as an ERROR
    // entry before the footer. Run stays disabled and the program keeps running.
    ASSERT_EQ(suite.Reported.size(), 1u);
    const std::string message = suite.Reported[0];
    EXPECT_TRUE(message.starts_with("The history is damaged.")) << message;
    TStringList shown = {"An error occurred while running the utility."};
    for (const auto& line : ui::MessageAreaLinesOf(message)) shown.push_back(line);
    EXPECT_EQ(form->Window().MessageLines(), shown);
    EXPECT_EQ(BoxTexts(), TStringList{FirstQuestion});
    EXPECT_EQ(LogFile(*form), Joined({Header(),
                                      Logged("   INFO:  ", FirstQuestion),
                                      {"WARNING:  User declined first backup request <time>"},
                                      Logged("  ERROR:  ", message),
                                      Footer()}));
    EXPECT_FALSE(form->Window().ButtonEnabled(TWindowButton::btnUpdate));
    EXPECT_TRUE(form->Window().ButtonEnabled(TWindowButton::btnClose));
    EXPECT_EQ(form->Window().ButtonCaption(TWindowButton::btnClose), "Close");
    EXPECT_EQ(toolkit->Cursor(), ui::TCursor::crDefault);
    EXPECT_FALSE(toolkit->Terminated());
    EXPECT_TRUE(SentBy("TaxHard").empty());
}

TEST_F(RunScenarioTest, AScriptPerDatasetChangesTheChosenDatasetsOnly)
{
    // Datasets 1 and 3 each get both batches split at GO, so 2 × 2 = 4 statements are sent as
    // TaxHard. [NOLOGOUT] gives the shorter checking line, asks nothing and leaves no lock file.
    UseScript({"PRINT '[NOBACKUP] [NOLOGOUT]'", "PRINT '[RUN_AGAINST_DATASETS]=1;3'",
               "UPDATE KQ01 SET ClientName='Renamed' WHERE ClientNumber=1", "GO",
               "UPDATE KQ01 SET ClientCode='R001' WHERE ClientNumber=1"});
    const auto form = Ready();
    PressRun(*form);

    EXPECT_EQ(form->Window().MessageLines(),
              (TStringList{"Checking software version...", "", "Running Script...", "", "",
                           std::string(ScriptCompletedLine)}));
    EXPECT_EQ(SentBy("TaxHard").size(), 4u);
    EXPECT_TRUE(toolkit->Dialogs().empty());
    EXPECT_EQ(LogFile(*form), ReportWithoutBackup());
    // Only datasets in the list change: datasets 1 and 3 are renamed and dataset 2 keeps its name.
    for (int dataset : {1, 2, 3}) {
        const std::string name =
            suite.Scalar(Format("TaxData%d", {dataset}), "SELECT ClientName FROM KQ01 WHERE ClientNumber=1");
        EXPECT_EQ(name == "Renamed", dataset != 2) << dataset;
    }
    EXPECT_FALSE(ToolLockHeld());
}

TEST_F(RunScenarioTest, ARepairToolRunsWhereTheLastUpdateDidNotComplete)
{
    // The suite's own gate would send the person to the installation checker; a script that
    // mends a broken installation gets the repair tools' gate, even when it also says [NOLOGOUT].
    suite.SetSetting("TaxMaster", "MasterSettings", "UpdateComplete", "False");
    UseScript({"PRINT '[FIXESBROKEN] [NOLOGOUT]'", "USE TaxMaster",
               "UPDATE MasterSettings SET Value='True' WHERE Name='UpdateComplete'"});
    const auto form = Ready();
    PressRun(*form);

    // No dialog is shown, the script's update of UpdateComplete to True reaches the server, and
    // the lock file stays even though the script also says [NOLOGOUT].
    EXPECT_EQ(form->Window().MessageLines(),
              (TStringList{"Checking software version...", "", "Running Script...", "", "",
                           std::string(ScriptCompletedLine)}));
    EXPECT_TRUE(toolkit->Dialogs().empty());
    EXPECT_EQ(LogFile(*form), ReportWithoutBackup());
    EXPECT_EQ(Setting("UpdateComplete"), "True");
    EXPECT_TRUE(ToolLockHeld());
}

TEST_F(RunScenarioTest, AnExportSavesTheRowsToTheChosenFile)
{
    UseScript(
        {"PRINT '[NOBACKUP] [SAVETOFILE]'", "SELECT DataNumber, Description FROM KQ22 ORDER BY DataNumber"});
    const auto form = Ready();
    test::TempFolder folder;
    // The answer has no extension; the export writes to the same name with ".csv" added.
    toolkit->AnswerSave(folder / "Datasets");
    PressRun(*form);

    // A header row of column names, then one row per record, every field quoted and every row
    // ended with CR LF.
    EXPECT_EQ(os::Files().ReadText(folder / "Datasets.csv"),
              "\"DataNumber\",\"Description\"\r\n\"1\",\"Dataset1\"\r\n\"2\",\"Dataset2\"\r\n\"3\","
              "\"Dataset3\"\r\n");
    // An export sends nothing as TaxHard and shows exactly one dialog, a save dialog.
    EXPECT_TRUE(SentBy("TaxHard").empty());
    ASSERT_EQ(toolkit->Dialogs().size(), 1u);
    EXPECT_EQ(toolkit->Dialogs()[0].Dialog, test::TDialogKind::SaveDialog);
    EXPECT_EQ(form->Window().MessageLines(),
              (TStringList{CheckingLine, "", "Running Script...", "", "", std::string(ScriptCompletedLine)}));
    EXPECT_EQ(LogFile(*form), ReportWithoutBackup());
    EXPECT_EQ(form->Window().ButtonCaption(TWindowButton::btnClose), "Finish");
}

TEST_F(RunScenarioTest, AFullVersionUpdateRecordsTheVersionAndTakesAFreshBackup)
{
    UseScript({"PRINT '[FULL-VERSION-UPDATE] 28.2.0.1'", "USE TaxMaster",
               "UPDATE MasterSettings SET Value='28.2.0.1' WHERE Name='FullVersion'"});
    const auto form = Ready();
    // One Yes answers the only question; the backup taken after the script asks nothing more.
    toolkit->Answer(ui::mrYes);
    PressRun(*form);

    EXPECT_EQ(
        form->Window().MessageLines(),
        (TStringList{CheckingLine, "", "Taking a backup - please wait...", "Backup completed successfully.",
                     "", "Running Script...", "", "Taking an updated backup following script completion.",
                     "Taking a backup - please wait...", "Backup completed successfully.", "", "",
                     std::string(ScriptCompletedLine)}));
    EXPECT_EQ(BoxTexts(), TStringList{FirstQuestion});
    EXPECT_EQ(
        LogFile(*form),
        Joined({Header(),
                Logged("   INFO:  ", FirstQuestion),
                {"   INFO:  Chosen to take Backup", "   INFO:  Taking a backup - please wait...",
                 "   INFO:  Backup completed successfully.", "   INFO:  Running Script... <time>",
                 "   INFO:  Taking an updated backup following script completion.",
                 "   INFO:  Taking a backup - please wait...", "   INFO:  Backup completed successfully."},
                Footer()}));
    // The version record holds only the new version, and both the post-update and the scheduled
    // backup settings record success.
    EXPECT_EQ(os::Files().ReadText(VersionRecordPath()), "CurrentVersion=28.2.0.1;Vexholm Taxation\r\n");
    EXPECT_EQ(Setting("FullVersion"), "28.2.0.1");
    EXPECT_TRUE(TextToBool(Setting("ZBkUpActionPostInstBkUp:Success")));
    EXPECT_TRUE(TextToBool(Setting("ZBkUpActionScheduledBkUp:Success")));
    EXPECT_EQ(form->Window().ButtonCaption(TWindowButton::btnClose), "Finish");
}

// Each failing check: its box, "Checks failed.", nothing logged and nothing sent.
struct TFailingCheck {
    // Name becomes the test name's suffix, and Options configure the sandbox before it is built.
    const char* Name;
    sandbox::TSandboxOptions Options;
    TStringList Script; // empty: the built-in one
    // When true the test adds a row for another user's running application and holds its lock,
    // then answers No to trying again.
    bool UserInTheSuite;
    std::string Box;
    // False only where the run must stop before it sends any statement at all.
    bool ServerAsked = true;
};

class FailingCheckTest : public RunScenarioTest, public ::testing::WithParamInterface<TFailingCheck> {
protected:
    // GetParam() is usable in the constructor, so each case's options are passed to the sandbox as
    // it is built.
    FailingCheckTest() : RunScenarioTest(GetParam().Options) {}
};

TEST_P(FailingCheckTest, StopsBeforeTheLogWithItsMessage)
{
    const TFailingCheck& check = GetParam();
    if (!check.Script.empty()) UseScript(check.Script);
    if (check.UserInTheSuite) {
        // Unlike the older layout in the failure tests, this row has the Application column, so
        // the users check finds User1. Answering No ends the program, which the Terminated check
        // matches to UserInTheSuite.
        Server().Execute("TaxMaster",
                         "INSERT INTO AppsInUse (Computer, Handle, User, Application) VALUES ('PC1', "
                         "1, 'User1', 'Vexholm Taxation')");
        Server().HoldAppsInUseLock("PC1", 1);
        toolkit->Answer(ui::mrNo);
    }
    const auto form = Ready();
    PressRun(*form);

    EXPECT_EQ(BoxTexts(), TStringList{check.Box});
    // Three lines: the checking line, a blank line and "Checks failed.", which ExitCodeOfRun maps
    // to ecChecksFailed.
    EXPECT_EQ(form->Window().MessageLines().back(), "Checks failed.  Click Close to exit.");
    EXPECT_EQ(form->Window().MessageLines().size(), 3u);
    EXPECT_TRUE(LogFile(*form).empty());
    EXPECT_TRUE(SentBy("TaxHard").empty());
    // Statements were cleared by Ready, so an empty list means the check stopped the run before
    // its first query.
    EXPECT_EQ(Server().Statements().empty(), !check.ServerAsked);
    EXPECT_FALSE(form->Window().ButtonEnabled(TWindowButton::btnUpdate));
    EXPECT_TRUE(form->Window().ButtonEnabled(TWindowButton::btnClose));
    EXPECT_EQ(toolkit->Cursor(), ui::TCursor::crDefault);
    EXPECT_EQ(toolkit->Terminated(), check.UserInTheSuite);
}

// The cases are a data source on another machine, data at an older version, a script whose full
// version lies below the one installed, an installed version missing from the script's restricted
// list with its friendly name shown, and another user still in the suite. The name lambda gives
// test names such as Run/FailingCheckTest.StopsBeforeTheLogWithItsMessage/WrongMachine, so each
// Name must be unique and usable as an identifier.
INSTANTIATE_TEST_SUITE_P(
    Run, FailingCheckTest,
    ::testing::Values(
        TFailingCheck{
            "WrongMachine",
            {.DataSource = "SRV02"},
            // Not even the versions are read.
            {"PRINT '[FULL-VERSION-UPDATE] 28.2.0.1'", "PRINT '[RESTRICTED-VERSIONS]=28.1.16.9999'"},
            false,
            "You must run this utility on the server.\r\n\r\nPlease contact your system administrator.",
            false},
        TFailingCheck{"UnsupportedData",
                      {.DataVersion = "28.0.11"},
                      {},
                      false,
                      "You do not have Vexholm Taxation 2025 R2 installed.\r\n\r\n" +
                          std::string(CompatibleUtilityText)},
        TFailingCheck{
            "LaterFullVersion",
            {},
            {"PRINT '[FULL-VERSION-UPDATE] 28.1.16.9000'"},
            false,
            "You have a later version of Vexholm Taxation installed than this tool is for.\r\n\r\n" +
                std::string(CompatibleUtilityText)},
        TFailingCheck{
            "NoRestrictedVersion",
            {},
            {"PRINT '[RESTRICTED-VERSIONS]=28.0.11,28.1.0'", "PRINT '[FRIENDLY-RESTRICTION]=2025 R1'"},
            false,
            "You do not have a compatible version of Vexholm Taxation installed for this tool.\r\n\r\n"
            "Compatible versions are 2025 R1.\r\n\r\n" +
                std::string(CompatibleUtilityText)},
        TFailingCheck{
            "UsersInTheSuite",
            {},
            {},
            true,
            "The following users are currently in Vexholm Taxation.\r\n\r\n* User1 using Vexholm "
            "Taxation on PC1\r\n\r\nBefore running this tool, please ensure all users are logged out of "
            "all Vexholm Taxation applications.\r\n\r\nThen select Yes to try again or No to exit."}),
    [](const auto& info) { return std::string(info.param.Name); });

// Installed full versions the version checks let through.
struct TPassingVersions {
    // Installed sets the sandbox's full version; each directive is wrapped in a PRINT line of the
    // script.
    const char* Name;
    std::string Installed;
    TStringList Directives;
};

class PassingVersionsTest : public RunScenarioTest, public ::testing::WithParamInterface<TPassingVersions> {
protected:
    // The installed version goes into the sandbox options before the sandbox is built.
    PassingVersionsTest() : RunScenarioTest({.FullVersion = GetParam().Installed}) {}
};

TEST_P(PassingVersionsTest, ReachTheScript)
{
    // With no backup, no logout and no query, the run asks nothing and sends nothing, so reaching
    // the completed line shows that the checks passed.
    TStringList script = {"PRINT '[NOBACKUP] [NOLOGOUT] [NOQUERY]'"};
    for (const auto& line : GetParam().Directives) script.push_back("PRINT '" + line + "'");
    UseScript(script);
    const auto form = Ready();
    PressRun(*form);

    EXPECT_TRUE(toolkit->Boxes().empty());
    const TStringList lines = form->Window().MessageLines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(TStringList(lines.begin(), lines.begin() + 3),
              (TStringList{"Checking software version...", "", "Running Script..."}));
    EXPECT_EQ(lines.back(), ScriptCompletedLine);
    EXPECT_EQ(form->Window().ButtonCaption(TWindowButton::btnClose), "Finish");
}

INSTANTIATE_TEST_SUITE_P(
    Run, PassingVersionsTest,
    ::testing::Values(
        TPassingVersions{"TheScriptsOwnFullVersion", "28.1.16.9999", {"[FULL-VERSION-UPDATE] 28.1.16.9999"}},
        TPassingVersions{"AnOlderFullVersion", "28.0.11", {"[FULL-VERSION-UPDATE] 28.1.16.9999"}},
        TPassingVersions{
            "ARestrictedVersionInFourParts", "28.1.0.0", {"[RESTRICTED-VERSIONS]=28.0.11,28.1.0"}},
        TPassingVersions{"TheScriptRunAgain",
                         "28.1.5",
                         {"[RESTRICTED-VERSIONS]=28.0.11,28.1.0", "[FULL-VERSION-UPDATE] 28.1.5"}}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
