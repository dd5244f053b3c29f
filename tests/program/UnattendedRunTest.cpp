/*
 * Runs the installed program with no display against the demo suite, answering its confirmation
 * boxes from a file. It then checks the simulated SQL server, the suite's files and its log for
 * what the run did. Standard output shows each box as a line starting '== ' and each answer taken
 * as a line starting '> '; BoxesAndAnswers picks these out in order. LogFile replaces dates and
 * times so that log text can be compared whole. Table-driven tests delete the demo folder before
 * each case so every run starts from a fresh suite. Some cases first make the suite with a preview
 * run and change its server before the real run.
 */
#include "InstalledProgram.h"
#include "platform/core/Strings.h"
#include "platform/sql/sim/SimServer.h"
#include "support/platform/SimulatedServer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>

namespace tarnwick::test {
namespace {

// Log lines are indented by ten blanks, and a separator is eighty dashes after that indent.
const std::string Blanks(10, ' ');
const std::string Separator = Blanks + std::string(80, '-');
// The first backup request offers only Yes and No, while the later requests add Cancel.
constexpr const char* FirstBox = "== Confirmation box \"Confirm\" [Yes, No]";
constexpr const char* SecondBox = "== Confirmation box \"Confirm\" [Yes, No, Cancel]";
constexpr const char* ConfirmWindow = "== Confirm-without-backup window \"Confirm\" [Yes, No, Cancel]";
constexpr const char* CompletedLine = "Script completed successfully.  Click Finish to exit.";
constexpr const char* CancelledLine = "You have chosen to cancel before the utility has completed.";

TStringList OutputLines(const std::string& text)
{
    TStringList lines;
    std::size_t start = 0;
    // Only text ended by a newline becomes a line, so anything after the last newline is dropped.
    // A line that ended in CR LF keeps its CR.
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The boxes' first lines and the answers taken, in the order they came.
TStringList BoxesAndAnswers(const std::string& out)
{
    TStringList boxes;
    for (const std::string& line : OutputLines(out))
        if (line.starts_with("== ") || line.starts_with("> ")) boxes.push_back(line);
    return boxes;
}

// The installed program run without a display on the demo suite, its questions answered from
// a file; the demo's server and files read afterwards as a person would check them.
class UnattendedRunTest : public InstalledProgramTest {
protected:
    // Unsetting these variables for every test forces the program to read its answers from a file.
    ScopedEnvironment display{"DISPLAY", std::nullopt};
    ScopedEnvironment wayland{"WAYLAND_DISPLAY", std::nullopt};
    ScopedEnvironment platform{"QT_QPA_PLATFORM", std::nullopt};

    TProgramRun RunWith(const std::string& answers)
    {
        // The answers are written to a file in the test's home folder, one answer per line.
        return Run({"--demo", demo, "--answers", File("answers.txt", answers)});
    }

    // The demo suite made before the run, so a test can change its server first.
    void MakeDemo()
    {
        // A preview run is enough to create the demo suite; if it fails, the calling case stops
        // here.
        const TProgramRun preview = Run({"--demo", demo, "--preview"});
        ASSERT_EQ(preview.ExitCode, 0) << preview.Out << preview.Errors;
    }

    sql::sim::TSimServer Server() const
    {
        // The simulated server lives in the demo's sqlserver folder and is named after the test
        // machine.
        return sql::sim::TSimServer(Machine, std::filesystem::path(demo) / "sqlserver");
    }
    std::string Setting(const std::string& name) const
    {
        // Reads one value from the MasterSettings table of the TaxMaster database, looked up by
        // name.
        return SimScalar(Server(), "TaxMaster", "SELECT Value FROM MasterSettings WHERE Name='" + name + "'");
    }
    bool BuiltInUpdateApplied() const { return test::BuiltInUpdateApplied(Server()); }
    // Whether the server was changed: the script's login or the backup program reached it.
    bool ServerTouched() const
    {
        // A single entry under either the script's login or the backup application is enough to
        // count.
        const auto log = Server().Log();
        return std::any_of(log.begin(), log.end(), [](const auto& entry) {
            return entry.Login == "TaxHard" || entry.Application == "Vexholm Backup";
        });
    }

    // Tarnwick.log with every date and time written as <time>; empty when there is none.
    TStringList LogFile() const
    {
        // The log lies in the suite's share folder under the machine name, reached through the
        // demo's unc folder.
        std::ifstream file(std::filesystem::path(demo) / "unc" / Machine / "VexholmTaxationShareDir" /
                           "Logs" / "Tarnwick.log");
        // Matches two digits, two digits and four digits separated by slashes, with an optional
        // time, so dated and timed stamps both become <time>.
        static const std::regex time(R"(\d\d/\d\d/\d\d\d\d( \d\d:\d\d:\d\d)?)");
        TStringList lines;
        // A missing file yields no lines, because the first getline fails at once.
        for (std::string line; std::getline(file, line);) {
            // Drops the CR of a CR LF ending so lines compare alike whichever ending was written.
            if (line.ends_with('\r')) line.pop_back();
            lines.push_back(std::regex_replace(line, time, "<time>"));
        }
        return lines;
    }
};

TEST_F(UnattendedRunTest, ACleanRunTakesABackupAndRunsTheScriptAsTheWindowDoes)
{
    // A single Yes accepts the first backup request, so no further box appears.
    const TProgramRun run = RunWith("Yes\n");
    SCOPED_TRACE(run.Out + run.Errors);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(BoxesAndAnswers(run.Out), (TStringList{FirstBox, "> Yes"}));
    // Standard output must show the check, the box with its question, the answer, the backup and
    // the script, in that order.
    EXPECT_TRUE(
        Holds(run.Out, "----\nChecking software version and whether any users are in the software...\n\n" +
                           std::string(FirstBox) +
                           "\nYou must take a backup before running this utility.\n\nDo you want to take a "
                           "backup now?\n> Yes\nTaking a backup - please wait...\nBackup completed "
                           "successfully.\n\nRunning Script...\n\n\n" +
                           CompletedLine + "\n"));
    EXPECT_TRUE(run.Out.ends_with(std::string(CompletedLine) + "\n"));
    // Nothing is said about the answers file when every box received a fitting answer.
    EXPECT_FALSE(Holds(run.Errors, "answers file"));

    // The log opens with a banner of version, report time, computer and user between separators,
    // continues with the backup and script steps, and closes with a second banner.
    EXPECT_EQ(LogFile(), (TStringList{"",
                                      Separator,
                                      Blanks + "Taxation Utility 2025 R2  2025 R2 (28.1.16.9999)",
                                      Separator,
                                      Blanks + "Report Generated on <time>",
                                      Separator,
                                      Blanks + "Computer 'SRV01', Username: jbloggs",
                                      Separator,
                                      "",
                                      "   INFO:  You must take a backup before running this utility.",
                                      Blanks,
                                      Blanks + "Do you want to take a backup now?",
                                      "   INFO:  Chosen to take Backup",
                                      "   INFO:  Taking a backup - please wait...",
                                      "   INFO:  Backup completed successfully.",
                                      "   INFO:  Running Script... <time>",
                                      "",
                                      Separator,
                                      Blanks + "Report Finished on <time>",
                                      Separator}));

    // The backup was taken before the script ran, and the script changed the server.
    EXPECT_TRUE(test::BackupTakenBeforeTheScript(Server()));
    // The backup records its success and its file in the master settings, and that file must exist
    // on the simulated server's disk.
    EXPECT_EQ(Setting("ZBkUpActionScheduledBkUp:Success"), "True");
    EXPECT_TRUE(
        std::filesystem::is_regular_file(Server().DiskPath(Setting("ZBkUpActionScheduledBkUp:File"))));
    EXPECT_TRUE(BuiltInUpdateApplied());
}

TEST_F(UnattendedRunTest, AnAnswersFileThatCannotBeReadStopsTheProgramBeforeTheDemoIsMade)
{
    const std::string missing = home / "missing.txt";
    // The answers file is opened before anything else. An unreadable one exits with 5, prints
    // nothing on standard output and creates no demo folder.
    const TProgramRun run = Run({"--demo", demo, "--answers", missing});
    EXPECT_EQ(run.ExitCode, 5);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Errors, "Tarnwick: Cannot open the answers file " + missing + "\n");
    EXPECT_FALSE(std::filesystem::exists(demo));
}

// A reader that went away ("| head") does not end the update halfway: it runs to its end.
TEST_F(UnattendedRunTest, ARunWhoseOutputNobodyReadsGoesOnToItsEnd)
{
    // RunWithoutReader starts the program with nobody reading its output. The run must still exit
    // with 0, and both the backup and the update must reach the server.
    const TProgramRun run =
        RunWithoutReader(InstalledProgram(), {"--demo", demo, "--answers", File("answers.txt", "Yes\n")});
    SCOPED_TRACE(run.Errors);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_TRUE(test::BackupTakenBeforeTheScript(Server()));
    EXPECT_TRUE(BuiltInUpdateApplied());
}

// How each way of answering the backup requests ends, and what it leaves on the server.
TEST_F(UnattendedRunTest, TheAnswersToTheBackupRequestsDecideTheExitCode)
{
    // Said holds text expected on standard error; when it is empty, the program must write no
    // message of its own there.
    struct TCase {
        const char* Name;
        std::string Answers;
        int ExitCode;
        TStringList Boxes;
        bool Applied;
        std::string Said; // on standard error
    };
    // Declining all three requests still runs the script. A Cancel at any request ends with 2 and
    // applies nothing. Running out of answers, or a line that fits no choice, gives the box Cancel
    // and ends with 4.
    const TCase cases[] = {
        {"declined three times", "No\nNo\nno\n", 0,
         TStringList{FirstBox, "> No", SecondBox, "> No", ConfirmWindow, "> No"}, true, ""},
        {"cancelled at the second request", "No\nCancel\n", 2,
         TStringList{FirstBox, "> No", SecondBox, "> Cancel"}, false, ""},
        {"cancelled in the confirm window", "No\nNo\nCancel\n", 2,
         TStringList{FirstBox, "> No", SecondBox, "> No", ConfirmWindow, "> Cancel"}, false, ""},
        {"answers running out", "No\n", 4, TStringList{FirstBox, "> No", SecondBox, "> Cancel"}, false,
         "Tarnwick: no answer for the Confirmation box \"Confirm\" (\"There are no Vexholm Taxation backups "
         "available.\"); it gets its safest choice.\n"},
        {"a line that does not fit", "No\nMaybe\nYes\n", 4,
         TStringList{FirstBox, "> No", SecondBox, "> Cancel"}, false,
         "Tarnwick: line 2 of the answers file, \"Maybe\", does not answer the Confirmation box \"Confirm\" "
         "(\"There are no Vexholm Taxation backups available.\") (its answers: Yes, No, Cancel)."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case needs a fresh suite, because the previous case's run changed the server.
        std::filesystem::remove_all(demo);
        const TProgramRun run = RunWith(c.Answers);
        SCOPED_TRACE(run.Out + run.Errors);
        EXPECT_EQ(run.ExitCode, c.ExitCode);
        EXPECT_EQ(BoxesAndAnswers(run.Out), c.Boxes);
        EXPECT_EQ(BuiltInUpdateApplied(), c.Applied);
        // The server is reached exactly when the update was applied, so a cancelled run leaves no
        // trace of the backup program either.
        EXPECT_EQ(ServerTouched(), c.Applied);
        // No case here takes a backup, so the backup file setting stays empty.
        EXPECT_TRUE(Setting("ZBkUpActionScheduledBkUp:File").empty());
        // The cancellation line appears exactly when the update was not applied.
        EXPECT_EQ(Holds(run.Out, CancelledLine), !c.Applied);
        // With no expected message, standard error must hold no message prefixed by the program.
        if (c.Said.empty())
            EXPECT_EQ(run.Errors.find("Tarnwick:"), std::string::npos);
        else
            EXPECT_TRUE(Holds(run.Errors, c.Said));
    }
}

TEST_F(UnattendedRunTest, DeclinedBackupsAreInTheLogWithTheirTimes)
{
    // Three No answers decline every request. Each refusal is logged as a warning, with its time
    // shown as <time>.
    const TProgramRun run = RunWith("No\nNo\nNo\n");
    ASSERT_EQ(run.ExitCode, 0) << run.Out << run.Errors;
    const TStringList log = LogFile();
    for (const char* request : {"first", "second", "third"})
        EXPECT_NE(std::find(log.begin(), log.end(),
                            "WARNING:  User declined " + std::string(request) + " backup request <time>"),
                  log.end())
            << request;
}

// Runs that end before or during the script on a suite the test prepared.
TEST_F(UnattendedRunTest, AFailingCheckAFailingBackupAndAFailingScriptHaveTheirOwnExitCodes)
{
    struct TCase {
        const char* Name;
        // Prepare changes the simulated server or the demo's files after the suite is made and
        // before the run.
        std::function<void(sql::sim::TSimServer&, const std::filesystem::path& demo)> Prepare;
        std::string Answers;
        int ExitCode;
        std::string Shown;
        std::string LastLine;
    };
    const TCase cases[] = {
        {"Client Desk connected",
         [](sql::sim::TSimServer& server, const std::filesystem::path&) {
             // A direct connection from another workstation makes the pre-run check fail with exit
             // code 1, and the output lists the connected host.
             server.AddDirectConnection({.ProgramName = "KLT Taxation Direct Connection",
                                         .HostName = "WS07",
                                         .Database = "TaxData1"});
         },
         "No\n", 1,
         "Vexholm Client Desk is currently accessing Vexholm Taxation on the following workstations:\n\n* "
         "WS07\n",
         "Checks failed.  Click Close to exit."},
        {"the script's update failing",
         [](sql::sim::TSimServer& server, const std::filesystem::path&) {
             // The script's update fails with 'Disk full', which the run shows before it exits
             // with 3.
             server.FailStatement("[Schematron]", "Disk full");
         },
         "No\nNo\nNo\n", 3, "----\nThere was an error running the script.\n\nDisk full\n",
         "Please contact Vexholm Customer Services on 0100 000 0000. "},
        {"the backup program failing without a record of why",
         [](sql::sim::TSimServer&, const std::filesystem::path& demo) {
             // An ini file beside the backup program sets ExitCode=3 and Record=0, so the backup
             // fails without a recorded reason. The run says it cannot find the reason and ends
             // with 3.
             std::ofstream(demo / "drives" / "c" / "Program Files" / "Vexholm" / "Vexholm Taxation" /
                           "Brevalt.ini")
                 << "ExitCode=3\nRecord=0\n";
         },
         "Yes\n", 3, "Backup operation failed.\nUnable to extract backup failure reason.\n",
         "Click Close to exit."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove_all(demo);
        // The suite must exist before Prepare can change it, so a preview run makes it first.
        MakeDemo();
        // This server object uses the same folder as the run, so Prepare's changes reach the
        // program.
        sql::sim::TSimServer server = Server();
        c.Prepare(server, demo);
        const TProgramRun run = RunWith(c.Answers);
        SCOPED_TRACE(run.Out + run.Errors);
        EXPECT_EQ(run.ExitCode, c.ExitCode);
        EXPECT_TRUE(Holds(run.Out, c.Shown));
        EXPECT_TRUE(run.Out.ends_with(c.LastLine + "\n"));
        // None of these runs may apply the update, and none may write a program message to
        // standard error.
        EXPECT_FALSE(BuiltInUpdateApplied());
        EXPECT_EQ(run.Errors.find("Tarnwick:"), std::string::npos);
    }
}

} // namespace
} // namespace tarnwick::test
