/*
 * Runs ExportQueryToFile on a simulated suite with two datasets. The scripted toolkit answers the
 * save dialog, and the test reads back the CSV written into a temporary folder. The tests check
 * the layout of names and rows, trimming and quoting, an empty result versus a cancelled dialog,
 * and that the query's connection stays open while the dialog is up. They also check that failures
 * are raised either before any dialog appears or after it has been answered.
 */
#include "app/QueryExport.h"

#include "platform/core/Exceptions.h"
#include "platform/os/CommandLine.h"
#include "support/platform/LocalFile.h"
#include "support/platform/SimulatedServer.h"
#include "support/platform/TempFolder.h"
#include "support/system/SimulatedSuite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace tarnwick;

namespace {

class QueryExportTest : public ::testing::Test {
protected:
    QueryExportTest()
    {
        // The command line is set before GetTaxModule is called, and the server log is cleared
        // afterwards, so Statements() in a test holds only what the export sent.
        os::SetCommandLineArgs({"/AUTOMATION"});
        GetTaxModule();
        suite.Server().ClearLog();
    }

    test::ScriptedToolkit& Toolkit() { return *suite.Toolkit; }

    // Exports the script into a file of the folder named as typed in the dialog; the file's
    // bytes, or nothing when none was written.
    std::optional<std::string> Export(const TStringList& script, const std::string& typed = "DataExtract")
    {
        // Both "DataExtract" and "DataExtract.csv" are expected to end up at DataExtract.csv, so
        // the default extension is added only when the typed name lacks it.
        Toolkit().AnswerSave(folder / typed);
        ExportQueryToFile(script, GetTaxModule());
        const std::string file = folder / "DataExtract.csv";
        // An absent file gives nullopt, which the tests tell apart from an empty file.
        if (!std::filesystem::exists(file)) return std::nullopt;
        return test::ReadLocalFile(file);
    }

    test::SimulatedSuite suite{{.Datasets = 2, .ClientData = false}};
    test::TempFolder folder;
};

} // namespace

TEST_F(QueryExportTest, WritesTheNamesThenARowPerLineAsTheUserChose)
{
    // The first line holds the column names, then one line per row; every field is quoted and
    // every line ends with CRLF.
    EXPECT_EQ(Export({"SELECT DataNumber AS Total", "FROM KQ22 ORDER BY DataNumber"}),
              "\"Total\"\r\n\"1\"\r\n\"2\"\r\n");

    const auto& dialogs = Toolkit().Dialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].Dialog, test::TDialogKind::SaveDialog);
    EXPECT_EQ(dialogs[0].DefaultText, "DataExtract");
    // The dialog is given this filter and the csv default extension, with "DataExtract" as the
    // suggested name.
    EXPECT_EQ(dialogs[0].Text, "Text file|*.csv");
    EXPECT_EQ(dialogs[0].DefaultExt, "csv");
    const auto statements = suite.Server().Statements();
    ASSERT_EQ(statements.size(), 1u);
    EXPECT_EQ(statements[0].Login, "TaxSoft");
    EXPECT_EQ(statements[0].Database, "TaxMaster");
    // The script's lines are sent as one batch, each followed by CRLF, on the master database
    // under TaxSoft.
    EXPECT_EQ(statements[0].Text, "SELECT DataNumber AS Total\r\nFROM KQ22 ORDER BY DataNumber\r\n");
}

TEST_F(QueryExportTest, FieldsAreTrimmedQuotedWithQuotesDoubledAndNullsEmpty)
{
    // Names and values are trimmed: " Number " becomes Number, "  T1 " becomes T1, and the tab, CR
    // and LF value becomes empty. Embedded quotes are doubled, and the \xA3 byte passes through
    // unchanged.
    suite.Server().Execute("TaxMaster", "UPDATE KQ22 SET PracticeName = 'Smith \"Senior\" & Co\xA3', "
                                        "ELSTraderID = '  T1 ' WHERE DataNumber = 1");
    EXPECT_EQ(
        Export({"SELECT DataNumber AS [ Number ], ELSTraderID, PracticeName, ELSAgentID, '\t\r\n' AS Blank "
                "FROM KQ22 ORDER BY DataNumber"},
               "DataExtract.csv"),
        "\"Number\",\"ELSTraderID\",\"PracticeName\",\"ELSAgentID\",\"Blank\"\r\n"
        "\"1\",\"T1\",\"Smith \"\"Senior\"\" & Co\xA3\",\"\",\"\"\r\n"
        "\"2\",\"\",\"\",\"\",\"\"\r\n");
}

TEST_F(QueryExportTest, NoRowsGiveAnEmptyFileAndCancelGivesNone)
{
    // A stale file is overwritten, so a query with no rows leaves an empty file rather than the
    // old text.
    std::ofstream(folder / "DataExtract.csv") << "old";
    EXPECT_EQ(Export({"SELECT DataNumber FROM KQ22 WHERE DataNumber = 0"}), "");

    std::filesystem::remove(folder / "DataExtract.csv");
    // The file is removed first, so the check after a cancelled dialog shows that nothing was
    // written.
    Toolkit().CancelSave();
    ExportQueryToFile({"SELECT DataNumber FROM KQ22"}, GetTaxModule());
    EXPECT_FALSE(std::filesystem::exists(folder / "DataExtract.csv"));
}

TEST_F(QueryExportTest, TheQueryAndItsConnectionLastUntilTheFileIsSaved)
{
    // Counts the server's TaxSoft sessions.
    const auto sessions = [this] {
        return suite.Scalar("master",
                            "SELECT COUNT(*) FROM master.dbo.sysprocesses WHERE loginame = 'TaxSoft'");
    };
    const std::string before = sessions();
    std::string whileChoosing;
    Toolkit().OnSaveDialogShown([&] { whileChoosing = sessions(); });
    EXPECT_EQ(Export({"SELECT DataNumber FROM KQ22 ORDER BY DataNumber"}),
              "\"DataNumber\"\r\n\"1\"\r\n\"2\"\r\n");
    // Exactly one more session while the dialog is open shows that the query's connection is held
    // until the file is saved.
    EXPECT_EQ(std::stoi(whileChoosing), std::stoi(before) + 1);
    // Through the server's wire protocol the server sees the session end a moment later.
    EXPECT_TRUE(test::PumpUntil([&] { return sessions() == before; }, std::chrono::seconds(10)));
}

TEST_F(QueryExportTest, FailuresAreRaised)
{
    try {
        // A statement that returns no result set fails before any dialog is shown.
        ExportQueryToFile({"UPDATE KQ22 SET Description = 'x' WHERE DataNumber = 0"}, GetTaxModule());
        ADD_FAILURE() << "an update was exported";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.Message(), "CommandText does not return a result set");
    }
    EXPECT_TRUE(Toolkit().Dialogs().empty());

    // A refused login also fails before the dialog; the message is compared only by its start.
    suite.Server().RefuseLogin("TaxSoft");
    try {
        ExportQueryToFile({"SELECT DataNumber FROM KQ22"}, GetTaxModule());
        ADD_FAILURE() << "a refused login exported";
    } catch (const Exception& error) {
        EXPECT_TRUE(error.Message().starts_with("Login failed for user 'TaxSoft'.")) << error.Message();
    }
    EXPECT_TRUE(Toolkit().Dialogs().empty());
    // Passing false lifts the refusal, so the last case can connect.
    suite.Server().RefuseLogin("TaxSoft", false);

    // A folder that does not exist makes the write itself fail with EInOutError, after the dialog
    // has been answered.
    Toolkit().AnswerSave(folder / "missing/DataExtract.csv");
    EXPECT_THROW(ExportQueryToFile({"SELECT DataNumber FROM KQ22"}, GetTaxModule()), EInOutError);
}
