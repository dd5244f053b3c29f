/*
 * Tests TUpgradeForm on a simulated suite. It covers what showing the window reads from the
 * script's directives, how failures leave Run disabled, and how batches, exports and repairs reach
 * the simulated server. Where a test sets a script, it calls UseScript before ShowForm. Server()
 * gives the statement log, and toolkit records the dialogs, message boxes, save answers and
 * cursor.
 */
#include "app/UpgradeForm.h"
#include "FormOnSuite.h"
#include "db/TaxModule.h"
#include "platform/core/Exceptions.h"
#include "platform/os/FileService.h"
#include "platform/os/Resource.h"
#include "platform/sql/ValueConversion.h"
#include "platform/sql/sim/SimServer.h"
#include "support/platform/TempFolder.h"

#include <gtest/gtest.h>

using namespace tarnwick;

namespace {

using ui::TWindowButton;

// The program started on a simulated suite, with the scripted toolkit in place of the screen.
class UpgradeFormTest : public test::FormOnSuite {};

} // namespace

TEST_F(UpgradeFormTest, StartsWithItsInitialTextAndRunDisabled)
{
    // A form not yet shown has its starting text, Run disabled, Close enabled, CheckUsers on and
    // RunAgainstDatasets off.
    TUpgradeForm form;
    EXPECT_EQ(form.Window().Caption(), "Vexholm Taxation Utility");
    EXPECT_EQ(form.Window().MessageLines(), InitialMessageLines());
    EXPECT_FALSE(form.Window().ButtonEnabled(TWindowButton::btnUpdate));
    EXPECT_TRUE(form.Window().ButtonEnabled(TWindowButton::btnClose));
    EXPECT_EQ(form.LogWriter->FileName(), "\\\\SRV01\\VexholmTaxationShareDir\\Logs\\Tarnwick.log");
    EXPECT_TRUE(form.CheckUsers);
    EXPECT_FALSE(form.RunAgainstDatasets);
}

TEST_F(UpgradeFormTest, TheBuiltInScriptShowsItsTitleAndDescription)
{
    const auto form = ShowForm();

    // The caption is the script's title with a leading space.
    EXPECT_EQ(form->Window().Caption(), " Vexholm Taxation - Remove Special Case 60 - 2025 R2");
    // The description is followed by "You must run this utility on the server", the apply steps
    // from InitialMessageLines and a final Run step.
    const TStringList expected = {"This update includes:",
                                  "",
                                  "\x96 Removal of Special Case 60 which is blocking filing.",
                                  "",
                                  "You must run this utility on the server.",
                                  "",
                                  "To apply this update:",
                                  "",
                                  InitialMessageLines()[2],
                                  InitialMessageLines()[3],
                                  "",
                                  "2)  Click Run to begin."};
    EXPECT_EQ(form->Window().MessageLines(), expected);
    EXPECT_TRUE(form->Window().ButtonEnabled(TWindowButton::btnUpdate));
    EXPECT_EQ(form->ScriptLines.size(), 32u);
    EXPECT_TRUE(form->CheckUsers);
    EXPECT_FALSE(form->NoBackup);
    EXPECT_TRUE(form->FullVersion.empty());
    // Showing the window opened the module and its connection test, and wrote no log.
    EXPECT_FALSE(os::Files().FileExists(form->LogWriter->FileName()));
}

TEST_F(UpgradeFormTest, EveryDirectiveSetsItsRunSetting)
{
    // A later FULL-VERSION-UPDATE overrides the earlier one, while RUN_AGAINST_DATASETS lists add
    // up (3;7, then 1). The mixed-case [Title] line sets nothing.
    UseScript({
        "PRINT '[TITLE] Tool [VERSION]'",
        "PRINT '[DESC]'",
        "PRINT '[DESC] First for [version]'",
        "PRINT '[DESC] '",
        "PRINT '[FULL-VERSION-UPDATE] 28.1.16.9999'",
        "PRINT '[FULL-VERSION-UPDATE]=28.2.0.1'",
        "PRINT '[RESTRICTED-VERSIONS]=28.0.11,28.1.0'",
        "PRINT '[FRIENDLY-RESTRICTION]=2025 R1 or R2'",
        "PRINT '[NOBACKUP] and [SAVETOFILE]'",
        "PRINT '[FIXESBROKEN]'",
        "PRINT '[NOQUERY]'",
        "PRINT '[Title] not a directive'",
        "PRINT '[RUN_AGAINST_DATASETS]=3 ; 7'",
        "PRINT '[RUN_AGAINST_DATASETS]=1'",
        "PRINT '[PROMPT]|##YEAR##|;|Tax year|;|Enter the tax year|;|2025|'",
        "PRINT '[NOLOGOUT]'",
        "UPDATE T SET Y=##YEAR##",
    });
    const auto form = ShowForm();

    // [VERSION] is replaced in either letter case, in the caption and in the message.
    EXPECT_EQ(form->Window().Caption(), " Tool 2025 R");
    EXPECT_EQ(form->Window().MessageLines(),
              (TStringList{"First for 2025 R", "", "", "Click Run to begin.", ""}));
    // [NOLOGOUT] turns CheckUsers off.
    EXPECT_FALSE(form->CheckUsers);
    EXPECT_EQ(form->FullVersion, "28.2.0.1");
    EXPECT_EQ(form->RestrictedVersions, "28.0.11,28.1.0");
    EXPECT_EQ(form->FriendlyRestriction, "2025 R1 or R2");
    EXPECT_TRUE(form->NoBackup);
    EXPECT_TRUE(form->SaveResultsToFile);
    EXPECT_TRUE(form->FixesBroken);
    EXPECT_TRUE(form->NoQuery);
    EXPECT_TRUE(form->RunAgainstDatasets);
    EXPECT_EQ(form->DatasetIds, (TStringList{"3", "7", "1"}));
    ASSERT_EQ(form->Prompts.size(), 1u);
    EXPECT_EQ(form->Prompts[0].Placeholder, "##YEAR##");
    EXPECT_EQ(form->Prompts[0].DefaultAnswer, "2025");
    // The [PROMPT] line (index 14) is blanked in ScriptLines, while the other directive lines stay
    // as written.
    EXPECT_EQ(form->ScriptLines[14], "");
    EXPECT_EQ(form->ScriptLines[0], "PRINT '[TITLE] Tool [VERSION]'");
    EXPECT_TRUE(form->Window().ButtonEnabled(TWindowButton::btnUpdate));
}

TEST_F(UpgradeFormTest, AllSelectsEveryDatasetOfTheCatalogue)
{
    UseScript({"PRINT '[RUN_AGAINST_DATASETS]=3;ALL'"});
    Server().ClearLog();
    const auto form = ShowForm();

    // ALL replaces the whole list, so the explicit 3 is not kept twice: the result is just the
    // catalogue's 1, 2 and 3.
    EXPECT_EQ(form->DatasetIds, (TStringList{"1", "2", "3"}));
    bool asked = false;
    for (const auto& entry : Server().Statements())
        asked = asked || (entry.Text == "select DataNumber from KQ22\r\n" && entry.Database == "TaxMaster");
    EXPECT_TRUE(asked);
}

TEST_F(UpgradeFormTest, FailuresLeaveRunDisabledAndSayWhy)
{
    struct TCase {
        TStringList Script;
        TStringList Shown;
    };
    // An empty dataset list raises an error box and ends in "Operation aborted". A prompt with two
    // parts gives the list-index error.
    const std::vector<TCase> cases = {
        {{"PRINT '[RUN_AGAINST_DATASETS]='"},
         {"There was an error preparing the script.", "Operation aborted"}},
        {{"PRINT '[PROMPT]|##YEAR##|;|Tax year|'"},
         {"There was an error preparing the script.", "List index out of bounds (3)"}},
    };
    for (const auto& c : cases) {
        UseScript(c.Script);
        const auto form = ShowForm();
        EXPECT_EQ(form->Window().MessageLines(), c.Shown);
        EXPECT_FALSE(form->Window().ButtonEnabled(TWindowButton::btnUpdate));
        EXPECT_TRUE(form->Window().ButtonEnabled(TWindowButton::btnClose));
    }
    // The first box comes from the first case, the empty dataset list.
    const auto boxes = toolkit->Boxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].Kind, ui::TMsgDlgType::mtError);
    EXPECT_EQ(boxes[0].Text,
              "Please supply a list of Dataset IDs to process, or specify ALL to process all datasets.");
}

TEST_F(UpgradeFormTest, AMissingScriptLeavesNothingToDo)
{
    os::SetRawResources(std::make_shared<os::TMemoryResources>());
    const auto form = ShowForm();
    EXPECT_EQ(form->Window().MessageLines(), TStringList{"No script has been assigned - Nothing to do."});
    EXPECT_FALSE(form->Window().ButtonEnabled(TWindowButton::btnUpdate));
}

TEST_F(UpgradeFormTest, BatchesRunOnEachDatasetInTurnUntilOneFails)
{
    auto form = std::make_unique<TUpgradeForm>();
    const TStringList script = {"UPDATE KQ01 SET ClientName='Moved' WHERE ClientNumber=1", "GO",
                                "SELECT ClientName FROM KQ01"};
    form->DatasetIds = {"1", "2"};
    // The module is opened before the log is cleared, so the log holds only the batches.
    GetTaxModule();
    Server().ClearLog();
    form->RunAgainstDatasetBatches(script);

    TStringList sent;
    for (const auto& entry : Server().Statements()) {
        EXPECT_EQ(entry.Login, "TaxHard");
        sent.push_back(entry.Text);
    }
    // Each batch is prefixed with use [TaxData<id>] and sent dataset by dataset, in list order,
    // all under TaxHard.
    EXPECT_EQ(sent, (TStringList{"use [TaxData1] UPDATE KQ01 SET ClientName='Moved' WHERE ClientNumber=1\r\n",
                                 "use [TaxData1] SELECT ClientName FROM KQ01\r\n",
                                 "use [TaxData2] UPDATE KQ01 SET ClientName='Moved' WHERE ClientNumber=1\r\n",
                                 "use [TaxData2] SELECT ClientName FROM KQ01\r\n"}));

    // Dataset 9 comes first and fails on its first batch. Only one statement is sent, dataset 2 is
    // never reached, and the cursor is back to what it was before the call.
    form->DatasetIds = {"9", "2"};
    Server().ClearLog();
    toolkit->SetCursor(ui::TCursor::crAppStart);
    EXPECT_ANY_THROW(form->RunAgainstDatasetBatches(script));
    EXPECT_EQ(Server().Statements().size(), 1u);
    EXPECT_EQ(toolkit->Cursor(), ui::TCursor::crAppStart);
}

TEST_F(UpgradeFormTest, ExportAndRepairsWorkOnTheWindowsScriptAndMessageArea)
{
    UseScript({"SELECT Description FROM KQ22 WHERE DataNumber = 2", "-- [FIXRETURNDATA]"});
    const auto form = ShowForm();
    test::TempFolder folder;
    // The save answer has no extension; the export adds .csv and writes the rows quoted, with CRLF
    // line ends.
    toolkit->AnswerSave(folder / "Descriptions");
    form->ExportQueryToFile();
    EXPECT_EQ(os::Files().ReadText(folder / "Descriptions.csv"), "\"Description\"\r\n\"Dataset2\"\r\n");

    // The three inputs answer the repair's dataset, client code and year. An unknown dataset
    // throws, and the reason is the last message line.
    for (const char* answer : {"Nowhere", "ABC001", "2018"}) toolkit->AnswerInput(answer);
    EXPECT_THROW(form->RunRepairOperations(), Exception);
    EXPECT_EQ(form->Window().MessageLines().back(), "Unable to find dataset Nowhere");
}

TEST_F(UpgradeFormTest, TheDemoRepairScriptMendsTheDemoData)
{
    const auto demo = os::LoadRawResource("RepairDemo");
    ASSERT_TRUE(demo);
    UseScript(SplitLines(*demo));
    const auto form = ShowForm();
    for (const char* answer : {"Dataset1", "ABC001", "2018"}) toolkit->AnswerInput(answer);
    form->RunRepairOperations();

    const auto server = Server();
    // Returns the first cell of the first row of the first result set; at() throws if the query
    // returns none.
    const auto text = [&server](const std::string& database, const std::string& sql) {
        return sql::ValueToString(server.Execute(database, sql).Sets.at(0).Rows.at(0).at(0));
    };
    // The checks read back rows in both datasets and look for the changes the repairs make. These
    // include EUR amounts, the removed disposals CG-1002 and CG-1003, and the escaped text in the
    // supplementary and return data.
    const std::string abbott = text("TaxData1", "SELECT Memo1 FROM KQ07 WHERE PeriodId = 2024");
    EXPECT_NE(abbott.find("<Proceeds>EUR12,400.00</Proceeds>"), std::string::npos) << abbott;
    EXPECT_EQ(abbott.find("CG-1002"), std::string::npos) << abbott;
    EXPECT_EQ(abbott.find("CG-1003"), std::string::npos) << abbott;
    EXPECT_NE(
        text("TaxData1", "SELECT Memo1 FROM KQ07 WHERE PeriodId = 2022")
            .find("JONES &amp; CO</Description>\r\n      <DisposalAssetType>Vehicle</DisposalAssetType>\r\n"
                  "      <Proceeds>\xA3"),
        std::string::npos);
    EXPECT_NE(text("TaxData2", "SELECT Memo1 FROM KQ07 WHERE PeriodId = 2023").find("EUR3,150.00"),
              std::string::npos);
    EXPECT_NE(text("TaxData2", "SELECT Memo1 FROM KQ07 WHERE PeriodId = 2010")
                  .find("\xE2\x82\xAC"
                        "900.00"),
              std::string::npos);
    EXPECT_NE(
        text("TaxData1", "SELECT Content FROM ClientSupplementaryData").find("Harrow&amp;amp;Wealdstone"),
        std::string::npos);
    EXPECT_NE(
        text("TaxData1", "SELECT ReturnData FROM TaxReturns").find("<Row type=\"normal\" align=\"left\">"),
        std::string::npos);
    // The run writes five log lines.
    EXPECT_EQ(form->LogWriter->Lines().size(), 5u);
}

TEST_F(UpgradeFormTest, EscapeClosesWithoutWritingTheLog)
{
    UseScript({"PRINT '[TITLE] Tool'"});
    const auto form = ShowForm();
    form->Window().SetButtonEnabled(TWindowButton::btnClose, false);
    // Escape closes the window even while Close is disabled, and no log file is written.
    form->FormKeyPress('\x1b');
    EXPECT_TRUE(toolkit->Window()->Closed);
    EXPECT_FALSE(os::Files().FileExists(form->LogWriter->FileName()));
}
