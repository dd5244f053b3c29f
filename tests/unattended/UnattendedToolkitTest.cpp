/*
 * Tests the toolkit that stands in for a person when the program runs unattended. Each box or
 * dialog is written to a transcript stream and answered from the next line of an answer sheet, and
 * any trouble goes to an error stream. The fixture installs a fresh toolkit as the process's
 * toolkit on each Answers call, so the program's own dialog functions reach it. The toolkit is
 * taken out again on EndToolkit or at the end of the test. The tests check the exact transcript,
 * the choice made when an answer is missing or does not fit, and which lines are left unused.
 */
#include "unattended/UnattendedToolkit.h"
#include "app/CommonDialogs.h"
#include "app/ScriptPrompts.h"
#include "backup/CustomConfirmBackupDialog.h"
#include "db/HelpCentre.h"
#include "db/SQLWarning.h"
#include "db/TaxLogins.h"
#include "db/WaitConnect.h"
#include "platform/core/Exceptions.h"
#include "support/platform/ScopedService.h"
#include "support/platform/SimulatedServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>

namespace tarnwick::unattended {
namespace {

using ui::TModalResult;
using ui::TMsgDlgBtn;
using ui::TMsgDlgButtons;

// The boxes' first lines and the answers taken.
TStringList BoxesAndAnswers(const std::string& out)
{
    TStringList lines;
    // Only box header lines and answer lines are kept; message bodies are dropped, so tests can
    // compare the shape of a run.
    for (const std::string& line : SplitLines(out))
        if (line.starts_with("== ") || line.starts_with("> ")) lines.push_back(line);
    return lines;
}

// An unattended toolkit in place for one test, answering from the given lines, its
// transcript and error stream kept for the test to read.
class UnattendedToolkitTest : public ::testing::Test {
protected:
    // A fresh toolkit in place of the last one.
    void Answers(std::string_view lines)
    {
        // The holder goes first, which puts back the toolkit that was in place before. Replacing
        // toolkit_ then ends the old toolkit. Both streams keep what earlier toolkits wrote, so
        // tests that loop must clear the transcript themselves.
        inPlace_.reset();
        toolkit_ = std::make_shared<TUnattendedToolkit>(TAnswerSheet(lines), out, errors);
        inPlace_.emplace(toolkit_);
    }

    TUnattendedToolkit& Toolkit() { return *toolkit_; }
    // Ends the toolkit as the program's end does, so what it says then is in the streams.
    void EndToolkit()
    {
        // Taking the toolkit out of place before dropping the last reference to it lets its
        // end-of-run report, such as the count of unused lines, reach errors before the test reads
        // it.
        inPlace_.reset();
        toolkit_.reset();
    }

    // Declared before the toolkit members, so the streams outlive the toolkit that writes to them.
    std::ostringstream out;
    std::ostringstream errors;

private:
    std::shared_ptr<TUnattendedToolkit> toolkit_;
    // Optional, so a test can end one toolkit and install the next.
    std::optional<test::TScopedService<&ui::SetToolkit>> inPlace_;
};

TEST_F(UnattendedToolkitTest, BoxesAreWrittenWithTheAnswerTakenAndOnlyQuestionsTakeALine)
{
    Answers("yes\n");
    // A box that asks nothing takes OK without using a line, so the single yes goes to the
    // question.
    EXPECT_EQ(ShowWarningBox("Careful."), ui::mrOk);
    EXPECT_EQ(AskYesNo("Take a backup?\r\n\r\nSales & Marketing"), ui::mrYes);

    // The CR LF breaks in the question's text appear as plain line breaks in the transcript.
    EXPECT_EQ(out.str(), "== Warning box \"Warning\" [OK]\n"
                         "Careful.\n"
                         "> OK\n"
                         "== Confirmation box \"Confirm\" [Yes, No]\n"
                         "Take a backup?\n"
                         "\n"
                         "Sales & Marketing\n"
                         "> Yes\n");
    EXPECT_FALSE(Toolkit().AnswersFellShort());
    EndToolkit();
    // Nothing is reported even after the toolkit ends: the one question was answered and no line
    // was left over.
    EXPECT_EQ(errors.str(), "");
}

TEST_F(UnattendedToolkitTest, WithoutAnAnswerAQuestionGetsItsSafestChoice)
{
    struct TCase {
        TMsgDlgButtons Buttons;
        TModalResult Expected;
        const char* Written;
    };
    // Cancel is taken when it is offered, and No otherwise. For example, Yes and No gives No, and
    // OK and Cancel gives Cancel.
    const TCase cases[] = {
        {{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel}, ui::mrCancel, "> Cancel\n"},
        {{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, ui::mrNo, "> No\n"},
        {{TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel}, ui::mrCancel, "> Cancel\n"},
    };
    for (const TCase& c : cases) {
        Answers("");
        // The transcript is cleared each round, but errors keeps growing, and the check after the
        // loop relies on that.
        out.str("");
        EXPECT_EQ(ShowMessageBox("Go on?", ui::TMsgDlgType::mtConfirmation, c.Buttons, 0), c.Expected);
        EXPECT_TRUE(out.str().ends_with(c.Written)) << out.str();
        // Each round has a fresh empty sheet, so every case falls short on its own.
        EXPECT_TRUE(Toolkit().AnswersFellShort());
    }
    // All three cases use the same box caption and text, so the message is found whichever case
    // wrote it.
    EXPECT_NE(errors.str().find("no answer for the Confirmation box \"Confirm\" (\"Go on?\")"),
              std::string::npos)
        << errors.str();
}

TEST_F(UnattendedToolkitTest, WithoutAnAnswerTheInputBoxAndTheSaveDialogAreCancelled)
{
    Answers("");
    // The default text is not taken as an answer: with no line, the input box gives no value.
    EXPECT_EQ(Toolkit().InputBox("Tax year", "Enter the tax year", "2025"), std::nullopt);
    EXPECT_EQ(Toolkit().SaveFileDialog({"DataExtract", "Text file|*.csv", "csv"}), std::nullopt);
    // Both boxes are cancelled, and each appears with its header and cancel line.
    EXPECT_EQ(BoxesAndAnswers(out.str()),
              (TStringList{"== Input box \"Tax year\" [<text>, <cancel>]", "> <cancel>",
                           "== Save dialog \"Save As\" [<file path>, <cancel>]", "> <cancel>"}));
    EXPECT_TRUE(Toolkit().AnswersFellShort());
}

TEST_F(UnattendedToolkitTest, ALineThatDoesNotFitStopsTheAnswers)
{
    Answers("Maybe\nYes\n");
    // "Maybe" fits none of Yes, No and Cancel, so the box takes its safest choice, Cancel, and the
    // sheet gives no more answers.
    EXPECT_EQ(AskYesNoCancel("Take a backup now?"), ui::mrCancel);
    // The answers after the one that did not fit belong to other questions: none is used.
    EXPECT_EQ(AskYesNo("Try again?"), ui::mrNo);
    EXPECT_TRUE(Toolkit().AnswersFellShort());
    EndToolkit();

    // The error names the line number, the bad text, the box and the answers it accepts.
    EXPECT_NE(errors.str().find("line 1 of the answers file, \"Maybe\", does not answer the Confirmation box "
                                "\"Confirm\" (\"Take a backup now?\") (its answers: Yes, No, Cancel)"),
              std::string::npos)
        << errors.str();
    EXPECT_NE(errors.str().find("no answer for the Confirmation box \"Confirm\" (\"Try again?\")"),
              std::string::npos);
    EXPECT_NE(errors.str().find("1 line(s) of the answers file from line 2 on were not used"),
              std::string::npos);
}

TEST_F(UnattendedToolkitTest, InputBoxesAnswerThePromptsOrAreCancelled)
{
    Answers("2026\n<cancel>\n");
    std::vector<TPrompt> prompts = {{"##YEAR##", "Tax year", "Enter the tax year", "2025"},
                                    {"##WHO##", "Who", "Enter your name", "Admin"}};
    TStringList script = {"PRINT '##year## by ##WHO##'"};
    // Placeholders in the script are matched regardless of case, so ##year## takes the ##YEAR##
    // answer. The cancelled prompt keeps its default, so ##WHO## becomes Admin.
    AskPrompts(prompts, script);

    EXPECT_EQ(script, TStringList{"PRINT '2026 by Admin'"});
    EXPECT_EQ(out.str(), "== Input box \"Tax year\" [<text>, <cancel>]\n"
                         "Enter the tax year\n"
                         "Default: 2025\n"
                         "> 2026\n"
                         "== Input box \"Who\" [<text>, <cancel>]\n"
                         "Enter your name\n"
                         "Default: Admin\n"
                         "> <cancel>\n");
    // <cancel> counts as an answer, so no answer fell short.
    EXPECT_FALSE(Toolkit().AnswersFellShort());
}

TEST_F(UnattendedToolkitTest, TheSaveDialogTakesAPathAndAddsTheDefaultExtension)
{
    const ui::TSaveDialogOptions options{"DataExtract", "Text file|*.csv", "csv"};
    Answers("/srv/exports/extract\nreport.txt\nC:\\Exports\\extract\n<cancel>\n");
    // A path without an extension gets the default one, for example extract becomes extract.csv.
    EXPECT_EQ(Toolkit().SaveFileDialog(options), "/srv/exports/extract.csv");
    // A name of its own with an extension keeps that extension, and a relative name is made
    // absolute under the current folder.
    EXPECT_EQ(Toolkit().SaveFileDialog(options), (std::filesystem::current_path() / "report.txt").string());
    // A drive-and-backslash path is treated as absolute: it keeps its separators and is not joined
    // to the current folder.
    EXPECT_EQ(Toolkit().SaveFileDialog(options), "C:\\Exports\\extract.csv");
    EXPECT_EQ(Toolkit().SaveFileDialog(options), std::nullopt);
    // The transcript shows the final path, with the extension added, rather than the line as
    // typed.
    EXPECT_TRUE(out.str().starts_with("== Save dialog \"Save As\" [<file path>, <cancel>]\n"
                                      "File name: DataExtract\n"
                                      "Type: Text file (*.csv)\n"
                                      "> /srv/exports/extract.csv\n"))
        << out.str();
    EXPECT_TRUE(out.str().ends_with("> <cancel>\n"));
    EXPECT_FALSE(Toolkit().AnswersFellShort());

    // An empty line names no file.
    Answers("\n");
    // An empty line is not a cancel. It names no file, and the toolkit counts the answers as
    // falling short.
    EXPECT_EQ(Toolkit().SaveFileDialog(options), std::nullopt);
    EXPECT_TRUE(Toolkit().AnswersFellShort());
}

TEST_F(UnattendedToolkitTest, TextLeavesAsUtf8AndTypedAnswersArriveInTheCodePage)
{
    Answers("\xC2\xA3"
            "5 \xE2\x80\x93 net\n");
    // Text in the program's code page leaves as UTF-8. The typed UTF-8 answer arrives back as
    // code-page bytes, with each multi-byte character here becoming one byte.
    ShowInfoBox("\x96 Removal of Special Case 60");
    EXPECT_EQ(Toolkit().InputBox("Amount", "Enter the amount", ""), "\xA3"
                                                                    "5 \x96 net");
    EXPECT_NE(out.str().find("\xE2\x80\x93 Removal of Special Case 60\n"), std::string::npos);
    EXPECT_NE(out.str().find("> \xC2\xA3"
                             "5 \xE2\x80\x93 net\n"),
              std::string::npos);
}

TEST_F(UnattendedToolkitTest, TheConnectionFailureWindowIsWrittenAndTakesNoAnswer)
{
    Answers("Yes\n");
    // This window takes no line from the sheet, so the Yes is still unused afterwards.
    ShowSQLWarning("Login failed for user 'TaxSoft'.");
    // The window's whole text, its links with where they lead, then the details.
    EXPECT_EQ(out.str(), std::string("== Connection-failure window \"Warning\" [OK]\n"
                                     "The software is unable to connect to your SQL database.\n"
                                     "1. This may be a temporary problem.  Click OK to close the software "
                                     "and try opening it again.\n"
                                     "2. If the problem recurs, see the Help Centre (") +
                             SQLConnectionHelpURL +
                             ") for further details.\n"
                             "If you are still unable to connect after following the advice in the Help "
                             "Centre article, contact us here. (" +
                             ContactUsURL +
                             ")\n"
                             "The following error has occured:\n"
                             "Login failed for user 'TaxSoft'.\n"
                             "> OK\n");
    EXPECT_EQ(Toolkit().UnusedAnswers(), 1u);
}

TEST_F(UnattendedToolkitTest, ASlowConnectionTestIsWrittenOnceItShows)
{
    Answers("");
    test::SimulatedServer sim;
    // The connect delay keeps the test going long enough for the wait window to show, so it
    // appears in the transcript.
    sim->SetConnectDelay(1500);
    TfrmWaitConnect form;
    EXPECT_TRUE(form.TestConnect("SRV01", "TaxMaster", TaxSoftUser, TaxSoftPassword, false));
    // The wait window is written with "wait" as its answer, and no line of the empty sheet is used
    // for it.
    EXPECT_EQ(out.str(), "== Connection test \"SQL Connect Test\"\n"
                         "Please wait - connecting...\n"
                         "SQL Server: SRV01\n"
                         "Database: TaxMaster\n"
                         "> wait\n");
    EXPECT_FALSE(Toolkit().AnswersFellShort());
}

// Handlers that do nothing: the confirm dialog only needs a window to draw on.
class TIdleForm : public ui::IUtilityWindowEvents {
public:
    void FormShow() override {}
    void btnUpdateClick() override {}
    void btnCloseClick() override {}
    void FormKeyPress(char) override {}
};

TEST_F(UnattendedToolkitTest, TheConfirmWindowsNoTicksTheAcceptBoxFirst)
{
    struct TCase {
        const char* Answer;
        TModalResult Expected;
        bool FellShort;
    };
    // Answers are matched regardless of case, so "no" gives No. OK is not one of the window's
    // answers, so it falls back to Cancel and counts as falling short, as an empty sheet does.
    const TCase cases[] = {
        {"Yes\n", ui::mrYes, false}, {"no\n", ui::mrNo, false},    {"Cancel\n", ui::mrCancel, false},
        {"", ui::mrCancel, true},    {"OK\n", ui::mrCancel, true},
    };
    for (const TCase& c : cases) {
        Answers(c.Answer);
        out.str("");
        TIdleForm form;
        // A fresh form and window each round, so each case starts from an unanswered window.
        const auto window = Toolkit().NewUtilityWindow(form);
        TErrorLevelWriter log("", true, true);

        EXPECT_EQ(TCustomConfirmBackupDialog::Execute(*window, log, 0), c.Expected) << c.Answer;
        EXPECT_EQ(Toolkit().AnswersFellShort(), c.FellShort) << c.Answer;
        // Every case writes the same header and opening text, whichever answer is then taken.
        EXPECT_TRUE(
            out.str().starts_with("== Confirm-without-backup window \"Confirm\" [Yes, No, Cancel]\n"
                                  "You have chosen to proceed without taking a fresh backup.\n\n"
                                  "If this utility does not run successfully, you will not be able to "
                                  "roll back"))
            << out.str();
        // The accept box is shown unticked in every case.
        EXPECT_NE(
            out.str().find("\n[ ] I accept the risk of losing some or all of my Vexholm Taxation data by "
                           "continuing without taking a backup.\n"),
            std::string::npos);
    }
}

} // namespace
} // namespace tarnwick::unattended
