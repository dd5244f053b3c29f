/*
 * Tests ReportCurrentException, which passes the exception currently being handled to the crash
 * report engine. The dialog form lets the engine show its dialog and returns whether it did. The
 * silent form sets Reporting() and switches the engine to no email and no dialog while the engine
 * runs, then puts both settings back afterwards, even if the engine throws. The fixture points the
 * engine's log folder at a temporary folder and sets SMTP email, so the tests can see whether the
 * settings were put back.
 */
#include "diag/CrashReportHandOff.h"
#include "diag/CrashReportEngine.h"
#include "platform/core/Exceptions.h"
#include "platform/os/FileService.h"
#include "support/platform/ScriptedToolkit.h"
#include "support/platform/TempFolder.h"
#include "support/system/ProgramState.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace tarnwick;

namespace {

constexpr auto FirstOption = TExceptionDialogOption::edoShowExceptionDialog;

class CrashReportHandOff : public ::testing::Test {
protected:
    CrashReportHandOff()
    {
        // The trailing "/" is given here; another test shows how the report file name is joined
        // when the folder has no separator.
        CrashReportEngine().SetLogFolder(folder.Path().string() + "/");
        // SMTP is a mode other than the no-send mode used by the silent form, so a missing restore
        // would show up.
        CrashReportEngine().SetEmailSendMode(TEmailSendMode::esmSMTPServer);
    }

    // Hands an EOleException over from inside its handler, as the window's handlers do.
    bool HandOver(bool withDialog)
    {
        // ReportCurrentException only has something to report from inside a catch block, so the
        // error is thrown and caught here.
        try {
            throw EOleException("Invalid object name 'KQ99'.");
        } catch (...) {
            return ReportCurrentException(withDialog);
        }
    }

    std::string ReportFile() { return os::Files().ReadText(CrashReportEngine().ReportFilePath()); }
    bool ReportFileExists() { return os::Files().FileExists(CrashReportEngine().ReportFilePath()); }

    test::TempFolder folder;
    test::ScopedScriptedToolkit toolkit;
    test::TScopedProgramState programState;
};

} // namespace

TEST_F(CrashReportHandOff, InactiveEngineTakesNothingInEitherForm)
{
    // An inactive engine makes both forms return false, writes no file and leaves the settings
    // untouched.
    CrashReportEngine().SetActive(false);
    EXPECT_FALSE(HandOver(false));
    EXPECT_FALSE(HandOver(true));
    EXPECT_FALSE(ReportFileExists());
    EXPECT_TRUE(CrashReportEngine().DialogOption(FirstOption));
    EXPECT_EQ(CrashReportEngine().EmailSendMode(), TEmailSendMode::esmSMTPServer);
    EXPECT_TRUE(toolkit->Dialogs().empty());
}

TEST_F(CrashReportHandOff, SilentFormRecordsWithoutDialogAndRestoresTheSettings)
{
    bool reportingSeen = false;
    TEmailSendMode modeSeen = TEmailSendMode::esmSMTPServer;
    CrashReportEngine().SetOnNotify([&](const std::exception_ptr&, bool&) {
        // The notify hook runs while the engine has the error, so it sees the temporary settings
        // of the silent form.
        reportingSeen = Reporting();
        modeSeen = CrashReportEngine().EmailSendMode();
    });

    EXPECT_FALSE(HandOver(false));

    EXPECT_TRUE(reportingSeen);
    EXPECT_EQ(modeSeen, TEmailSendMode::esmNoSend);
    // Once the hand-over returns, Reporting() is cleared and SMTP mode and the dialog option are
    // back.
    EXPECT_FALSE(Reporting());
    EXPECT_TRUE(CrashReportEngine().DialogOption(FirstOption));
    EXPECT_EQ(CrashReportEngine().EmailSendMode(), TEmailSendMode::esmSMTPServer);
    EXPECT_TRUE(toolkit->Dialogs().empty());
    const std::string report = ReportFile();
    EXPECT_NE(report.find("EOleException"), std::string::npos) << report;
    EXPECT_NE(report.find("Invalid object name 'KQ99'."), std::string::npos) << report;
}

TEST_F(CrashReportHandOff, DialogFormAnswersWhetherTheEngineShowedItsDialog)
{
    // The engine showed its dialog, which appears as a single mtError box with the class name and
    // message.
    EXPECT_TRUE(HandOver(true));
    ASSERT_EQ(toolkit->Boxes().size(), 1u);
    EXPECT_EQ(toolkit->Boxes()[0].Kind, ui::TMsgDlgType::mtError);
    EXPECT_EQ(toolkit->Boxes()[0].Text, "EOleException : Invalid object name 'KQ99'.");

    CrashReportEngine().SetDialogOption(FirstOption, false);
    // With the engine's dialog option off, the dialog form returns false and adds no box.
    EXPECT_FALSE(HandOver(true));
    EXPECT_EQ(toolkit->Boxes().size(), 1u);
}

TEST_F(CrashReportHandOff, EngineFailureStillClearsTheFlagAndRestoresTheOption)
{
    CrashReportEngine().SetOnNotify([](const std::exception_ptr&, bool&) { throw EInOutError("disk full"); });
    // The engine's exception reaches the caller, but the flag and settings are still put back.
    EXPECT_THROW(HandOver(false), EInOutError);
    EXPECT_FALSE(Reporting());
    EXPECT_TRUE(CrashReportEngine().DialogOption(FirstOption));
    EXPECT_EQ(CrashReportEngine().EmailSendMode(), TEmailSendMode::esmSMTPServer);
}

TEST_F(CrashReportHandOff, NothingToReportOutsideAHandler)
{
    // Outside a catch block there is no current exception: both forms return false and no report
    // file is made.
    EXPECT_FALSE(ReportCurrentException(false));
    EXPECT_FALSE(ReportCurrentException(true));
    EXPECT_FALSE(ReportFileExists());
}

TEST_F(CrashReportHandOff, ReportFileIsNamedInTheLogFoldersOwnStyle)
{
    CrashReportEngine().SetLogFolder(folder.Path().string());
    // A folder without a trailing separator is joined with "/" for a POSIX path.
    EXPECT_EQ(CrashReportEngine().ReportFilePath(), folder.Path().string() + "/CrashReports.txt");
    CrashReportEngine().SetLogFolder("\\\\SRV01\\VexholmTaxationShareDir\\Logs");
    // A UNC folder is joined with a backslash instead.
    EXPECT_EQ(CrashReportEngine().ReportFilePath(),
              "\\\\SRV01\\VexholmTaxationShareDir\\Logs\\CrashReports.txt");
    CrashReportEngine().SetLogFolder(folder.Path().string());
    HandOver(false);
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / TCrashReportEngine::ReportFileName));
}

TEST_F(CrashReportHandOff, NotificationCanKeepAnErrorFromTheEngine)
{
    // Setting handled to false in the notify hook stops the engine: there is no report file and no
    // dialog.
    CrashReportEngine().SetOnNotify([](const std::exception_ptr&, bool& handled) { handled = false; });
    HandOver(true);
    EXPECT_FALSE(ReportFileExists());
    EXPECT_TRUE(toolkit->Dialogs().empty());
}
