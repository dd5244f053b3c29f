/*
 * Drives whole runs of the upgrade window in which an error escapes the run's own handling and
 * reaches the error reporting set up by ConfigureCrashReports. Each test prepares the simulated
 * server, shows the form, presses Run through the toolkit's guard and then checks what the
 * toolkit, the message area, the log file and the shared Errors.txt show. A lost connection ends
 * the program through the connection failure window. A database error in the checks is recorded in
 * Errors.txt. A log that cannot be created stops the run before any backup question.
 */
#include "FormOnSuite.h"
#include "diag/CrashReportSetup.h"
#include "platform/core/DateTime.h"
#include "platform/os/FileService.h"
#include "platform/sql/sim/SimErrors.h"
#include "platform/ui/ApplicationErrors.h"

#include <gtest/gtest.h>

using namespace tarnwick;

namespace {

using ui::TWindowButton;

// The message area's first line once the checks start; a run stopped at this point leaves only
// this line and one empty line.
constexpr const char* CheckingLine = "Checking software version and whether any users are in the software...";

// Runs whose errors nobody in the run catches: the program's error reporting takes them, as
// it is configured at start-up.
class RunFailureScenarioTest : public test::FormOnSuite {
protected:
    // Asserts that Run is enabled, then clicks it through ui::CallGuarded, so an exception thrown
    // by the click reaches the configured error reporting as a real click's would.
    void PressRun(TUpgradeForm& form)
    {
        ASSERT_TRUE(form.Window().ButtonEnabled(TWindowButton::btnUpdate));
        ui::CallGuarded([&form] { form.btnUpdateClick(); });
    }

    // Built with the fixture and kept alive for the fixture's whole life, so every test runs with
    // crash reporting configured as at program start; the unique_ptr releases it when the fixture
    // is destroyed.
    std::unique_ptr<TGlobalExceptionHandler> handler = ConfigureCrashReports();
};

TEST_F(RunFailureScenarioTest, ALostConnectionEndsTheProgramThroughTheConnectionFailureWindow)
{
    UseScript({"PRINT '[NOBACKUP] [FULL-VERSION-UPDATE] 28.2.0.1'"});
    const auto form = ShowForm();
    // Emptied after showing the form, so the TaxHard check at the end sees only the statements
    // sent by the run.
    Server().ClearLog();
    // The server goes away while the installed version is read.
    Server().FailStatement("Name='FullVersion'", sql::sim::NetworkErrorText());
    PressRun(*form);

    // Checked before it is dereferenced: the connection failure window is shown modally exactly
    // once, with the network text as its first detail line, and the program is then terminated
    // without a message box, a log file or an Errors.txt entry.
    ASSERT_NE(toolkit->SQLWarning(), nullptr);
    EXPECT_EQ(toolkit->SQLWarning()->ShowModalCalls, 1);
    EXPECT_EQ(toolkit->SQLWarning()->ErrorDetailLines.at(0), sql::sim::NetworkErrorText());
    EXPECT_TRUE(toolkit->Terminated());
    EXPECT_EQ(form->Window().MessageLines(), (TStringList{CheckingLine, ""}));
    EXPECT_TRUE(form->Window().ButtonEnabled(TWindowButton::btnClose));
    EXPECT_EQ(toolkit->Cursor(), ui::TCursor::crDefault);
    EXPECT_TRUE(toolkit->Boxes().empty());
    EXPECT_FALSE(os::Files().FileExists(form->LogWriter->FileName()));
    EXPECT_FALSE(os::Files().FileExists("\\\\SRV01\\VexholmTaxationShareDir\\Logs\\Errors.txt"));
    for (const auto& entry : Server().Statements()) EXPECT_NE(entry.Login, "TaxHard");
}

TEST_F(RunFailureScenarioTest, ADatabaseErrorOfTheChecksIsRecordedInErrorsTxt)
{
    // An older layout of the suite's applications table, and an application running.
    Server().Execute("TaxMaster", "DROP TABLE AppsInUse");
    Server().Execute("TaxMaster",
                     "CREATE TABLE AppsInUse (Computer VARCHAR(50), Handle INT, User VARCHAR(50))");
    Server().Execute("TaxMaster",
                     "INSERT INTO AppsInUse (Computer, Handle, User) VALUES ('PC1', 1, 'User1')");
    // The held lock makes the row count as a running application, and reading that table through
    // the older layout with no Application column fails with the message checked below.
    Server().HoldAppsInUseLock("PC1", 1);
    const auto form = ShowForm();
    PressRun(*form);

    const auto boxes = toolkit->Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Kind, ui::TMsgDlgType::mtError);
    EXPECT_EQ(boxes[0].Text, "Field 'Application' not found.");
    const std::string errors = "\\\\SRV01\\VexholmTaxationShareDir\\Logs\\Errors.txt";
    ASSERT_TRUE(os::Files().FileExists(errors));
    const TStringList lines = os::Files().ReadLines(errors);
    // Four lines are expected: a [Main] section holding the count, one dated section, and its
    // single Error[1] entry, which ends with the message, placeholder table, dataset and user
    // fields, the program and its version. On a mismatch the whole file text is printed.
    ASSERT_EQ(lines.size(), 4u) << os::Files().ReadText(errors);
    EXPECT_EQ(lines[0], "[Main]");
    EXPECT_EQ(lines[1], "ErrorRecordCount=1");
    EXPECT_EQ(lines[2], "[ErrorLog " + DateToStr(Now()) + "]");
    EXPECT_TRUE(lines[3].starts_with("Error[1]=")) << lines[3];
    EXPECT_TRUE(lines[3].ends_with(", 0, Field 'Application' not found, 0, Unidentified Table, Unidentified "
                                   "Dataset, 0, Unidentified User, Tarnwick, 28.1.16.9999"))
        << lines[3];
    EXPECT_EQ(form->Window().MessageLines(), (TStringList{CheckingLine, ""}));
    EXPECT_FALSE(os::Files().FileExists(form->LogWriter->FileName()));
    EXPECT_TRUE(form->Window().ButtonEnabled(TWindowButton::btnClose));
    // Unlike a lost connection, a database error shown in a box leaves the program running with
    // Close enabled.
    EXPECT_FALSE(toolkit->Terminated());
}

TEST_F(RunFailureScenarioTest, ALogThatCannotBeWrittenStopsTheRunBeforeTheBackupQuestions)
{
    const auto form = ShowForm();
    // A folder where the log file should be.
    ASSERT_TRUE(os::Files().ForceDirectories(form->LogWriter->FileName()));
    Server().ClearLog();
    PressRun(*form);

    // The message area still shows only the checking line, so the checks passed. The one error box
    // comes from creating the log, before any backup question is shown. Run stays disabled and
    // nothing is sent as TaxHard.
    const auto boxes = toolkit->Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text,
              "Cannot create file \"" + form->LogWriter->FileName() + "\". The file is a directory.");
    EXPECT_EQ(boxes[0].Kind, ui::TMsgDlgType::mtError);
    EXPECT_EQ(form->Window().MessageLines(), (TStringList{CheckingLine, ""}));
    EXPECT_FALSE(form->Window().ButtonEnabled(TWindowButton::btnUpdate));
    EXPECT_TRUE(form->Window().ButtonEnabled(TWindowButton::btnClose));
    EXPECT_EQ(toolkit->Cursor(), ui::TCursor::crDefault);
    for (const auto& entry : Server().Statements()) EXPECT_NE(entry.Login, "TaxHard");
}

} // namespace
