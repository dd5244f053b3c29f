/*
 * Tests PreviewScript, which reads the built-in script when given nullopt, or else a file, and
 * returns a TScriptPreview. The preview holds a Report of text lines, Notes from the linter and
 * its own checks, and Warnings() counting the warning notes. Each test runs on a simulated suite
 * whose server keeps a statement log, so a test can see what the preview sent. The fixture writes
 * scripts to one temporary check.sql. It also snapshots the suite's files, so the first test can
 * show that previewing changed nothing on disk.
 */
#include "app/ScriptPreview.h"
#include "platform/core/Exceptions.h"
#include "support/platform/TempFolder.h"
#include "support/system/SimulatedSuite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace tarnwick {
namespace {

// Every file under a folder with its bytes, but for those under the folder left out.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder,
                                            const std::filesystem::path& leftOut)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        // The string prefix test drops everything under leftOut, and also any sibling path whose
        // name merely starts with the same text.
        if (!entry.is_regular_file() || entry.path().string().starts_with(leftOut.string())) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        // Reading the stream buffer of a binary stream copies the bytes unchanged, so even a
        // line-ending change between snapshots would show.
        bytes << in.rdbuf();
        files[entry.path().string()] = bytes.str();
    }
    return files;
}

bool Holds(const TStringList& lines, const std::string& line)
{
    // Matches whole lines exactly, so expected report lines must carry their leading spaces.
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The preview on the demo's suite, whose user last worked in dataset 1.
class ScriptPreviewTest : public ::testing::Test {
protected:
    // A script file for checking.
    std::string ScriptFile(const TStringList& lines) const
    {
        // Each call overwrites the same check.sql, so a test that previews several scripts in turn
        // always reads the latest one.
        const std::string file = (folder.Path() / "check.sql").string();
        // Binary mode writes the joined text without newline translation, so the preview sees
        // exactly these lines.
        std::ofstream(file, std::ios::binary) << LinesText(lines);
        return file;
    }
    // The suite's files but the server's, which are checked by its statement log.
    std::map<std::string, std::string> SuiteFiles() const
    {
        // The keys are full path strings, so two snapshots compare equal only when the same files
        // hold the same bytes.
        return Snapshot(suite.Sandbox().Folder(), suite.Sandbox().SimRoot());
    }

    test::SimulatedSuite suite;
    test::TempFolder folder;
};

TEST_F(ScriptPreviewTest, TheBuiltInScriptIsReportedAndNothingChanges)
{
    // The snapshot is taken and the log is cleared before the preview, so both later checks cover
    // the preview alone.
    const auto files = SuiteFiles();
    suite.Server().ClearLog();

    const TScriptPreview preview = PreviewScript(std::nullopt);

    const TStringList& report = preview.Report;
    // The report opens with the script's source and line count, then its title, then the
    // description indented by two spaces.
    EXPECT_EQ(report[0], "Script: the built-in script, 32 lines");
    EXPECT_EQ(report[1], "Title: Vexholm Taxation - Remove Special Case 60 - 2025 R2");
    EXPECT_EQ(report[2], "Description:");
    EXPECT_EQ(report[3], "  This update includes:");
    EXPECT_EQ(report[5], "  \x96 Removal of Special Case 60 which is blocking filing.");
    EXPECT_TRUE(Holds(report, "  line 1: [TITLE]"));
    EXPECT_TRUE(Holds(report, "  CheckUsers           Yes"));
    EXPECT_TRUE(Holds(report, "  NoBackup             No"));
    EXPECT_TRUE(Holds(report, "Backup: insisted on before the script runs (up to three requests)."));
    // For the built-in script, the report states the run it would do: one batch to master under
    // TaxHard with a 600-second timeout.
    EXPECT_TRUE(Holds(report,
                      "The script is sent to master as one batch of 32 lines, under the TaxHard login, "
                      "with a 600-second timeout."));
    EXPECT_EQ(preview.Warnings(), 0);
    // Lines() ends with the warning summary, here reporting none.
    EXPECT_EQ(preview.Lines().back(), "  no warnings");

    // Reads only: no lock, no log file, no crash report, no registry change, no writing statement.
    EXPECT_EQ(SuiteFiles(), files);
    const auto statements = suite.Server().Statements();
    EXPECT_FALSE(statements.empty());
    // Statements are trimmed and upper-cased, and only SELECT or an isolation-level setting is
    // accepted. Any other statement fails the test and is printed.
    for (const auto& statement : statements) {
        const std::string text = UpperCase(Trim(statement.Text));
        EXPECT_TRUE(text.starts_with("SELECT ") || text.starts_with("SET TRANSACTION ISOLATION LEVEL"))
            << statement.Text;
    }
}

TEST_F(ScriptPreviewTest, AScriptFileGetsExactlyTheWarningsItEarns)
{
    const std::string file =
        ScriptFile({"PRINT '[TITLE] Check'", "UPDATE KQ01 SET ClientName = ClientName", " GO", "SELECT 1",
                    "go", "PRINT '[nobackup]'", "PRINT '[SHOW] done'"});
    const TScriptPreview preview = PreviewScript(file);

    EXPECT_EQ(preview.Report[0], "Script: " + file + ", 7 lines");
    // The title is the text after [TITLE], without the PRINT's closing apostrophe.
    EXPECT_EQ(preview.Report[1], "Title: Check");
    ASSERT_EQ(preview.Warnings(), 3);
    TStringList warned;
    for (const TLintNote& note : preview.Notes)
        if (note.Warning) warned.push_back(IntToStr(note.Line));
    EXPECT_EQ(warned, (TStringList{"3", "5", "6"}));
    // A bracketed word with no likeness to a directive is information only.
    EXPECT_NE(std::find(preview.Notes.begin(), preview.Notes.end(),
                        TLintNote{false, 7, "\"[SHOW]\" is no directive: the scan passes it by."}),
              preview.Notes.end());
    // The lower-case directive did not count.
    EXPECT_TRUE(Holds(preview.Report, "  NoBackup             No"));
}

TEST_F(ScriptPreviewTest, TheVersionRequirementsAreWeighedAgainstTheInstalledData)
{
    // Each case sets the installed full version, previews its script and expects Expected as
    // consecutive report lines, starting wherever its first line appears.
    struct TCase {
        TStringList Script;
        std::string Installed;
        TStringList Expected;
    };
    const std::string later =
        "Run stops (\"You have a later version of Vexholm Taxation installed than this tool "
        "is for.\")";
    const std::string notAmong =
        "Run stops (\"You do not have a compatible version of Vexholm Taxation installed "
        "for this tool.\")";
    const std::string stops =
        "Verdict: Run stops at the version checks (\"Checks failed.  Click Close to exit.\").";
    const TCase cases[] = {
        {{"PRINT '[FULL-VERSION-UPDATE] 28.1.16.9999'"},
         "28.1.17",
         {"  Installed full version: 28.1.17",
          "  FullVersion 28.1.16.9999: the installed data is later, " + later, stops}},
        {{"PRINT '[FULL-VERSION-UPDATE] 28.2.0.1'"},
         "28.1.16.9999",
         {"  Installed full version: 28.1.16.9999",
          "  FullVersion 28.2.0.1: the installed data is not later, passes",
          "Verdict: the version checks pass."}},
        {{"PRINT '[RESTRICTED-VERSIONS]=28.0.11,28.1.0'"},
         "28.1.0.0",
         {"  Installed full version: 28.1.0.0",
          "  RestrictedVersions 28.0.11,28.1.0: the installed version fits, passes",
          "Verdict: the version checks pass."}},
        // A script may run again on data that carries its own full version.
        {{"PRINT '[RESTRICTED-VERSIONS]=28.0.11'", "PRINT '[FULL-VERSION-UPDATE] 28.1.5'"},
         "28.1.5",
         {"  Installed full version: 28.1.5", "  FullVersion 28.1.5: the installed data is not later, passes",
          "  RestrictedVersions 28.0.11: the installed version fits, passes",
          "Verdict: the version checks pass."}},
        {{"PRINT '[RESTRICTED-VERSIONS]=28.0.11,28.1.0'"},
         "28.1.5",
         {"  Installed full version: 28.1.5",
          "  RestrictedVersions 28.0.11,28.1.0: the installed version is not among them, " + notAmong,
          stops}},
        {{"SELECT 1"},
         "28.1.5",
         {"Version requirements: none; the version checks pass whatever the installed full version."}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Script.front());
        // The setting is changed before each preview, so each case reads its own installed
        // version.
        suite.SetSetting("TaxMaster", "MasterSettings", "FullVersion", c.Installed);
        const TScriptPreview preview = PreviewScript(ScriptFile(c.Script));
        auto first = std::find(preview.Report.begin(), preview.Report.end(), c.Expected.front());
        ASSERT_NE(first, preview.Report.end());
        // Keeps the slice within the report before the list is built from first.
        ASSERT_LE(c.Expected.size(), static_cast<std::size_t>(preview.Report.end() - first));
        EXPECT_EQ(TStringList(first, first + static_cast<std::ptrdiff_t>(c.Expected.size())), c.Expected);
        EXPECT_EQ(preview.Warnings(), 0);
    }
}

TEST_F(ScriptPreviewTest, APerDatasetRunNamesItsDatasetsAndBatches)
{
    const std::string listed =
        ScriptFile({"PRINT '[RUN_AGAINST_DATASETS]=2;7'", "GO", "UPDATE KQ01 SET ClientName = ''", "", "GO",
                    "", "SELECT COUNT(*) FROM KQ01", "GO"});
    const TScriptPreview preview = PreviewScript(listed);
    EXPECT_TRUE(Holds(preview.Report, "The script is sent to each dataset in turn: 2, 7."));
    EXPECT_TRUE(Holds(preview.Report, "  batch 1 (1 lines): PRINT '[RUN_AGAINST_DATASETS]=2;7'"));
    EXPECT_TRUE(Holds(preview.Report, "  batch 2 (2 lines): UPDATE KQ01 SET ClientName = ''"));
    EXPECT_TRUE(Holds(preview.Report, "  batch 3 (2 lines): SELECT COUNT(*) FROM KQ01"));
    ASSERT_EQ(preview.Warnings(), 1);
    // Dataset 7 has no catalogue row, so it draws the one warning, while dataset 2 has a row.
    EXPECT_EQ(preview.Notes[0].Text,
              "Dataset \"7\" has no row in the dataset catalogue (KQ22): its first batch "
              "would fail at \"use [TaxData7]\".");

    // ALL expands to every dataset in the suite's catalogue, here 1, 2 and 3.
    const TScriptPreview all = PreviewScript(ScriptFile({"PRINT '[RUN_AGAINST_DATASETS]=ALL'", "SELECT 1"}));
    EXPECT_TRUE(Holds(all.Report, "The script is sent to each dataset in turn: 1, 2, 3."));
    EXPECT_EQ(all.Warnings(), 0);
}

TEST_F(ScriptPreviewTest, AnExportThatAlsoAsksForRunsPerDatasetIsWarnedOf)
{
    const TScriptPreview preview = PreviewScript(ScriptFile(
        {"PRINT '[SAVETOFILE]'", "PRINT '[RUN_AGAINST_DATASETS]=1'", "SELECT ClientCode FROM KQ01"}));
    EXPECT_TRUE(Holds(preview.Report, "The script is opened as a query on TaxMaster and its rows are saved "
                                      "to a CSV file chosen in the save dialog."));
    EXPECT_EQ(preview.Notes, (std::vector<TLintNote>{{true, 0,
                                                      "The script asks for an export ([SAVETOFILE]) and for "
                                                      "runs per dataset ([RUN_AGAINST_DATASETS]=): only the "
                                                      "export runs."}}));
}

TEST_F(ScriptPreviewTest, TheRepairsAreListedWithTheParametersOfEachSynchronisation)
{
    const TScriptPreview preview = PreviewScript(
        ScriptFile({"PRINT '[FIXNICDATA]'", "PRINT '[SYNCHRONISEDISPOSALS]\"Dataset One\",ABC001,2019'",
                    "PRINT '[SYNCHRONISEDISPOSALS]Dataset1,ABC001'", "PRINT '[REPLACEEURO] [REPLACEEURO]'",
                    "PRINT '[FIXNICDATA] [SYNCHRONIZEDISPOSALS]'"}));
    EXPECT_TRUE(Holds(preview.Report, "Repair operations, in this order after the script's SQL:"));
    const auto first =
        std::find(preview.Report.begin(), preview.Report.end(),
                  "  [REPLACEEURO] (line 4): the euro sign replaced by EUR in capital-gains documents");
    ASSERT_NE(first, preview.Report.end());
    // The parameters are comma-separated, and the quotes around Dataset One are removed from the
    // dataset name.
    EXPECT_EQ(*(first + 1),
              "  [SYNCHRONISEDISPOSALS] (line 2): disposals synchronised for dataset \"Dataset One\", "
              "client code \"ABC001\", year \"2019\"");
    EXPECT_EQ(*(first + 2),
              "  [SYNCHRONISEDISPOSALS] (line 3): disposals synchronised, but the line gives 2 of the "
              "three items needed");
    EXPECT_EQ(*(first + 3), "  [FIXNICDATA] (line 1): supplementary data repaired");

    TStringList warned;
    for (const TLintNote& note : preview.Notes)
        if (note.Warning) warned.push_back(IntToStr(note.Line) + ": " + note.Text);
    EXPECT_EQ(
        warned,
        (TStringList{"5: \"[SYNCHRONIZEDISPOSALS]\" looks like the directive [SYNCHRONISEDISPOSALS] but is "
                     "not one: the scan passes it by.",
                     "3: The synchronisation gives 2 of the three items it needs (dataset, client code, "
                     "year): the repair would fail."}));
}

TEST_F(ScriptPreviewTest, AScriptThatCannotBePreparedOrReadIsSaidSo)
{
    // A prompt with only two parts cannot be prepared. The preview reports the message Run would
    // show, with the list-index error text, instead of throwing.
    const TScriptPreview preview =
        PreviewScript(ScriptFile({"PRINT '[PROMPT] |##A##|;|Caption|'", "SELECT 1"}));
    ASSERT_GE(preview.Warnings(), 1);
    EXPECT_EQ(
        preview.Notes[0].Text,
        "Run stays disabled: \"There was an error preparing the script.\" List index out of bounds (3)");

    // An unreadable file is different: PreviewScript throws EInOutError.
    EXPECT_THROW(PreviewScript((folder.Path() / "missing.sql").string()), EInOutError);
}

} // namespace
} // namespace tarnwick
