/*
 * Tests RunScript on a shown upgrade form without the checks or backups that Run adds, together
 * with CutErrorMessage, which shortens error texts. ReadyForm sets the script, shows the form and
 * empties the message area and the server's statement log, so each test sees only what RunScript
 * produced. The tests cover what is sent as TaxHard and to which database, the choice of one way
 * of running, prompt answers, error texts as shown, logged and reported, and when the version
 * record is written. FailureLines builds the message area expected after a failure.
 */
#include "app/ScriptExecution.h"
#include "FormOnSuite.h"
#include "db/TaxModule.h"
#include "platform/core/Exceptions.h"
#include "platform/os/FileService.h"
#include "support/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tarnwick;

namespace {

using ui::TWindowButton;

class ScriptExecutionTest : public test::FormOnSuite {
protected:
    // The window ready to run a script: shown, the message area emptied as Run empties it.
    std::unique_ptr<TUpgradeForm> ReadyForm(const TStringList& script)
    {
        UseScript(script);
        auto form = ShowForm();
        // Run empties the message area before the script; emptying it here lets RunScript's lines
        // be compared from the start.
        form->Window().ClearMessages();
        Server().ClearLog();
        return form;
    }

    std::string Setting(const std::string& name)
    {
        // Reads a MasterSettings value straight from TaxMaster through the sandbox.
        return suite.Scalar("TaxMaster", "SELECT Value FROM MasterSettings WHERE Name='" + name + "'");
    }

    std::string CloseCaption(const TUpgradeForm& form) const
    {
        return form.Window().ButtonCaption(TWindowButton::btnClose);
    }
};

// The message area after a script that succeeds; RunScript alone adds no checking lines.
const TStringList Succeeded = {"Running Script...", "", "", std::string(ScriptCompletedLine)};

// What the message area shows after a failure with this message.
TStringList FailureLines(const std::string& message)
{
    // The script error line and a blank line, then the message as the message area splits it, then
    // the fixed closing lines ending with the contact line.
    TStringList lines = {std::string(ScriptErrorLine), ""};
    for (const auto& line : ui::MessageAreaLinesOf(message)) lines.push_back(line);
    for (const char* line :
         {"", "-------------------------------------.", "", "There was an error running the script.", "", "",
          "Please contact Vexholm Customer Services on 0100 000 0000. "})
        lines.emplace_back(line);
    return lines;
}

} // namespace

TEST(ErrorCutTest, KeepsTheLineOfThe256thCharacterOrElse256Characters)
{
    // Each case traced: withBreak has CR LF at indexes 279–280, and the 256th character lies on
    // the line ending there, so 281 characters are kept. long300 has no break, so it is cut to
    // 256. A text of exactly 256 characters, and one of 255 characters plus CR, are kept whole.
    // earlyBreak's break is at 100, before the 256th character, so it is cut to 256. Short texts
    // are unchanged.
    const std::string long300(300, 'x');
    std::string withBreak = long300;
    withBreak.replace(279, 2, "\r\n");
    std::string crLast(255, 'x');
    crLast += '\r';
    std::string earlyBreak = long300;
    earlyBreak.replace(100, 2, "\r\n");

    EXPECT_EQ(CutErrorMessage(withBreak), withBreak.substr(0, 281));
    EXPECT_EQ(CutErrorMessage(long300), long300.substr(0, 256));
    EXPECT_EQ(CutErrorMessage(std::string(256, 'x')), std::string(256, 'x'));
    EXPECT_EQ(CutErrorMessage(crLast), crLast);
    EXPECT_EQ(CutErrorMessage(earlyBreak), earlyBreak.substr(0, 256));
    EXPECT_EQ(CutErrorMessage("short"), "short");
}

TEST_F(ScriptExecutionTest, TheWholeScriptRunsOnMasterAsTaxHardWithoutAnyA)
{
    const auto form =
        ReadyForm({"USE TaxMaster", "INSERT INTO MasterSettings (Name, Value) VALUES ('Note', '\xC2\xA3"
                                    "5')"});
    // Set before the run to show that RunScript leaves the cursor as it found it.
    toolkit->SetCursor(ui::TCursor::crAppStart);
    form->RunScript();

    // The whole script goes as one statement, its lines joined and ended with CR LF, and the
    // two-byte UTF-8 sequence arrives as a single byte, which is also what is read back.
    EXPECT_EQ(SentBy("TaxHard"),
              TStringList{"USE TaxMaster\r\nINSERT INTO MasterSettings (Name, Value) VALUES ('Note', '\xA3"
                          "5')\r\n"});
    // Every TaxHard statement runs in master, even though the script itself switches to TaxMaster.
    for (const auto& entry : Server().Statements())
        if (entry.Login == "TaxHard") {
            EXPECT_EQ(entry.Database, "master");
        }
    EXPECT_EQ(Setting("Note"), "\xA3"
                               "5");
    EXPECT_EQ(form->Window().MessageLines(), Succeeded);
    EXPECT_EQ(CloseCaption(*form), "Finish");
    EXPECT_EQ(toolkit->Cursor(), ui::TCursor::crAppStart);
    // The log writer holds one line: the running line with its time.
    ASSERT_EQ(form->LogWriter->Lines().size(), 1u);
    EXPECT_TRUE(form->LogWriter->Lines()[0].starts_with("   INFO:  Running Script... "));
    EXPECT_FALSE(os::Files().FileExists(VersionRecordPath()));
}

TEST_F(ScriptExecutionTest, NoneOfTheModulesConnectionsStaysOpen)
{
    const auto form = ReadyForm({"USE TaxMaster", "SELECT 1"});
    TTaxModule& module = GetTaxModule();
    // Opening these connects adoTaxCon too, as the assertion shows; after RunScript all three are
    // closed.
    module.MasterCon.Open();
    module.ReadOnlyCon.Open();
    ASSERT_TRUE(module.adoTaxCon.Connected());
    form->RunScript();
    EXPECT_FALSE(module.MasterCon.Connected());
    EXPECT_FALSE(module.adoTaxCon.Connected());
    EXPECT_FALSE(module.ReadOnlyCon.Connected());
}

TEST_F(ScriptExecutionTest, TheFirstWayOfRunningThatAppliesIsTheOnlyOne)
{
    // Each block uses its own form, and in the first block its own temporary folder.
    const std::string update = "UPDATE KQ01 SET ClientName='Changed' WHERE ClientNumber=1";
    {
        // The export wins over the datasets: nothing is executed as TaxHard.
        const auto form = ReadyForm({"SELECT Description FROM KQ22 WHERE DataNumber = 1 -- [SAVETOFILE]",
                                     "PRINT '[RUN_AGAINST_DATASETS]=1'"});
        test::TempFolder folder;
        toolkit->AnswerSave(folder / "Extract");
        form->RunScript();
        EXPECT_EQ(os::Files().ReadText(folder / "Extract.csv"), "\"Description\"\r\n\"Dataset1\"\r\n");
        EXPECT_TRUE(SentBy("TaxHard").empty());
        EXPECT_EQ(form->Window().MessageLines(), Succeeded);
    }
    {
        // Each batch, split at GO, goes to each listed dataset with "use [TaxDataN] " in front:
        // both batches for dataset 2 first, then both for dataset 3.
        const auto form = ReadyForm({"PRINT '[RUN_AGAINST_DATASETS]=2;3'", update, "GO", "SELECT 1"});
        form->RunScript();
        EXPECT_EQ(SentBy("TaxHard"),
                  (TStringList{"use [TaxData2] PRINT '[RUN_AGAINST_DATASETS]=2;3'\r\n" + update + "\r\n",
                               "use [TaxData2] SELECT 1\r\n",
                               "use [TaxData3] PRINT '[RUN_AGAINST_DATASETS]=2;3'\r\n" + update + "\r\n",
                               "use [TaxData3] SELECT 1\r\n"}));
        EXPECT_EQ(CloseCaption(*form), "Finish");
    }
    {
        // Nothing is sent, but the repair the script asks for runs.
        const auto form = ReadyForm({"PRINT '[NOQUERY] [FIXNICDATA]'", update});
        form->RunScript();
        EXPECT_TRUE(SentBy("TaxHard").empty());
        // The repair's change is visible in ClientSupplementaryData; the failing-script test
        // checks that the same text is absent.
        EXPECT_NE(suite.Scalar("TaxData1", "SELECT Content FROM ClientSupplementaryData").find("&amp;amp;"),
                  std::string::npos);
        EXPECT_EQ(form->Window().MessageLines(), Succeeded);
    }
}

TEST_F(ScriptExecutionTest, PromptAnswersAreInTheScriptBeforeItIsSent)
{
    const auto form =
        ReadyForm({"PRINT '[PROMPT]|##NAME##|;|Note|;|Name of the note|;|Memo|'", "USE TaxMaster",
                   "INSERT INTO MasterSettings (Name, Value) VALUES ('##name##', 'x')"});
    // The statement's placeholder is written in lower case but is still replaced by the answer,
    // and the form's prompts are empty after the run.
    toolkit->AnswerInput("Reminder");
    form->RunScript();
    EXPECT_EQ(Setting("Reminder"), "x");
    EXPECT_EQ(toolkit->Dialogs().at(0).Caption, "Note");
    EXPECT_TRUE(form->Prompts.empty());
}

TEST_F(ScriptExecutionTest, AFailingScriptIsShownAndLoggedAndLeavesNoVersionRecord)
{
    const std::string description(240, 'd');
    // Statements containing "Broken" fail with 240 characters of text.
    Server().FailStatement("Broken", description);
    const TStringList script = {"PRINT '[FULL-VERSION-UPDATE] 28.2.0.1'", "PRINT '[FIXNICDATA]'",
                                "USE TaxMaster", "UPDATE Broken SET X=1 WHERE Y=2 AND Z=3"};
    const auto form = ReadyForm(script);
    form->RunScript();

    // The provider's text, then the connection's name (none) and the batch, up to the end of
    // the line in which the 256th character falls.
    const std::string cut = description + "\r\n\r\n: PRINT '[FULL-VERSION-UPDATE] 28.2.0.1'\r\n";
    // The cut is 240 + 4 = 244 characters before ": PRINT …", a line of 40 characters covering
    // characters 245–284, so the 256th character falls inside it and the line is kept with its CR
    // LF.
    EXPECT_EQ(form->Window().MessageLines(), FailureLines(cut));
    EXPECT_EQ(CloseCaption(*form), "Close");
    // Four log lines: the running line, the ERROR line with the description, then the rest of the
    // cut text under ten spaces. One error is counted, the cut text is reported, [FIXNICDATA] does
    // not run and no version record is written.
    ASSERT_EQ(form->LogWriter->Lines().size(), 4u);
    EXPECT_EQ(form->LogWriter->Lines()[1], "  ERROR:  " + description);
    EXPECT_EQ(form->LogWriter->Lines()[3], "          : PRINT '[FULL-VERSION-UPDATE] 28.2.0.1'");
    EXPECT_EQ(form->LogWriter->ErrorCount(), 1);
    EXPECT_EQ(suite.Reported, TStringList{cut});
    EXPECT_FALSE(os::Files().FileExists(VersionRecordPath()));
    EXPECT_EQ(suite.Scalar("TaxData1", "SELECT Content FROM ClientSupplementaryData").find("&amp;amp;"),
              std::string::npos);
}

TEST_F(ScriptExecutionTest, AnErrorCutAtItsOnlyLineBreakIsShownAndLoggedAsTheScriptsError)
{
    // A one-line description longer than the cut keeps only its own line and that line's CR LF.
    const std::string description(300, 'd');
    Server().FailStatement("Broken", description);
    const auto form = ReadyForm({"USE TaxMaster", "UPDATE Broken SET X=1"});
    form->RunScript();

    // Of the 300 characters the 256th lies on the only line, so that line and its CR LF are kept:
    // 302 characters.
    EXPECT_EQ(suite.Reported, TStringList{description + "\r\n"});
    EXPECT_EQ(form->Window().MessageLines(), FailureLines(description + "\r\n"));
    ASSERT_EQ(form->LogWriter->Lines().size(), 2u);
    EXPECT_EQ(form->LogWriter->Lines()[1], "  ERROR:  " + description);
    EXPECT_EQ(form->LogWriter->ErrorCount(), 1);
}

TEST_F(ScriptExecutionTest, AnUnansweredPromptStopsBeforeAnythingIsSent)
{
    const auto form =
        ReadyForm({"PRINT '[PROMPT]|##YEAR##|;|Tax year|;|Enter the tax year|;||'", "SELECT ##YEAR##"});
    toolkit->CancelInput();
    form->RunScript();
    // A cancelled input fails with the prompt's text followed by "was not supplied". Nothing
    // reaches the server, and the log holds only the ERROR line, without a running line.
    EXPECT_EQ(form->Window().MessageLines(), FailureLines("Enter the tax year was not supplied"));
    EXPECT_TRUE(Server().Statements().empty());
    EXPECT_EQ(form->LogWriter->Lines(), TStringList{"  ERROR:  Enter the tax year was not supplied"});
}

TEST_F(ScriptExecutionTest, AFullVersionUpdateReplacesTheVersionRecord)
{
    // The old record has an extra line; afterwards only the new version line remains, so the file
    // is replaced, not edited. The directive here uses the "=" form.
    os::Files().WriteText(VersionRecordPath(), "CurrentVersion=28.1.16.9999;Vexholm Taxation\r\nOld=1\r\n");
    const auto form = ReadyForm({"PRINT '[FULL-VERSION-UPDATE]=28.2.0.1'"});
    form->RunScript();
    EXPECT_EQ(VersionRecordPath(), "\\\\SRV01\\VexholmSuiteAutoUpdate$\\Tax\\Version.inf");
    EXPECT_EQ(os::Files().ReadText(VersionRecordPath()), "CurrentVersion=28.2.0.1;Vexholm Taxation\r\n");
    EXPECT_EQ(CloseCaption(*form), "Finish");
}

TEST_F(ScriptExecutionTest, AFailingRepairLeavesNoVersionRecord)
{
    const auto form =
        ReadyForm({"PRINT '[FULL-VERSION-UPDATE]=28.2.0.1'", "PRINT '[NOQUERY] [FIXRETURNDATA]'"});
    // Three queued answers for the repair's inputs; the first names a dataset that does not exist.
    for (const char* answer : {"Nowhere", "ABC001", "2018"}) toolkit->AnswerInput(answer);
    form->RunScript();
    EXPECT_EQ(form->Window().MessageLines().at(0), ScriptErrorLine);
    EXPECT_EQ(form->Window().MessageLines().at(2), "Unable to find dataset Nowhere");
    EXPECT_FALSE(os::Files().FileExists(VersionRecordPath()));
    EXPECT_EQ(CloseCaption(*form), "Close");
}

TEST_F(ScriptExecutionTest, AFailingBackupAfterTheUpdateIsAnErrorThoughTheRepairRanAndTheVersionIsRecorded)
{
    // Nothing is sent, the repair runs, the version is recorded; then the fresh backup cannot
    // measure the databases.
    const auto form = ReadyForm({"PRINT '[FULL-VERSION-UPDATE]=28.2.0.1'", "PRINT '[NOQUERY] [FIXNICDATA]'"});
    // The backup taken after the update fails on this statement. The error is counted once, the
    // backup's INFO line is still logged, and no post-update backup file is recorded.
    Server().FailStatement("sp_helpfile", "Disk unreadable");
    form->RunScript();

    EXPECT_TRUE(SentBy("TaxHard").empty());
    EXPECT_NE(suite.Scalar("TaxData1", "SELECT Content FROM ClientSupplementaryData").find("&amp;amp;"),
              std::string::npos);
    EXPECT_EQ(os::Files().ReadText(VersionRecordPath()), "CurrentVersion=28.2.0.1;Vexholm Taxation\r\n");
    const TStringList lines = form->Window().MessageLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], ScriptErrorLine);
    EXPECT_TRUE(lines[2].starts_with("Disk unreadable")) << lines[2];
    EXPECT_EQ(lines.back(), "Please contact Vexholm Customer Services on 0100 000 0000. ");
    EXPECT_EQ(CloseCaption(*form), "Close");
    const TStringList& log = form->LogWriter->Lines();
    EXPECT_NE(
        std::find(log.begin(), log.end(), "   INFO:  Taking an updated backup following script completion."),
        log.end());
    EXPECT_EQ(form->LogWriter->ErrorCount(), 1);
    EXPECT_TRUE(Setting("ZBkUpActionPostInstBkUp:File").empty());
}
