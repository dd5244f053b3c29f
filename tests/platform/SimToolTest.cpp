/*
 * Drives the simulator's command-line tool through a shell pipe and checks its exit codes and
 * printed text. Each test makes a fresh temporary root and creates a server in it with "create".
 * Control commands (apps, drives, option, fail, login and others) then change that server's stored
 * state, and "run" executes SQL against it, printing result sets as CSV or the server's error
 * text. Every call is a separate process, so state carries from one call to the next only through
 * the root folder. Exit code 0 means success, 1 a refused or failed command, and 2 a misuse of the
 * tool.
 */
#include "support/platform/TempFolder.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace {

// The result of one tool run. ExitCode stays -1 when the pipe cannot be opened or the process did
// not end by exiting.
struct TRun {
    int ExitCode = -1;
    std::string Output;
};

// Runs the simulator's shell with a simulator root and returns its exit code and output
// (standard error included unless left out).
TRun SqlSim(const tarnwick::test::TempFolder& root, const std::string& arguments, bool withErrors = true)
{
    // When the variable is unset, the tool is looked up under the current directory.
    const char* bin = std::getenv("TARNWICK_TEST_BIN");
    const std::string program = std::string(bin ? bin : ".") + "/tools/sqlsim/sqlsim";
    // Only the program and root are wrapped in single quotes. The arguments reach the shell as
    // written, so callers quote them themselves, as in 'SRV01\\TAX', where the backslash must
    // reach the tool intact.
    const std::string command = "'" + program + "' --root '" + root.Path().string() + "' " + arguments +
                                (withErrors ? " 2>&1" : " 2>/dev/null");
    TRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    // Reads until fread returns 0 at end of stream; the 4096-byte buffer is reused, so output of
    // any length is collected.
    while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe))
        run.Output.append(buffer, read);
    // pclose yields a wait status rather than an exit code; a tool killed by a signal is reported
    // as -1.
    const int status = pclose(pipe);
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace

// The server is created as SRV01\TAX and queried as srv01\tax, so lookup ignores case. Two result
// sets from one batch are separated by a blank line. A value holding a comma or quote is quoted,
// with inner quotes doubled: Smith, "J" & Co prints as "Smith, ""J"" & Co".
TEST(SimTool, SeedsAServerAndPrintsResultSetsAsCsv)
{
    tarnwick::test::TempFolder root;
    // --datasets 2 gives KQ22 in TaxMaster the two rows Dataset1 and Dataset2 that are read back
    // below.
    ASSERT_EQ(SqlSim(root, "create 'SRV01\\TAX' --datasets 2").ExitCode, 0);

    // The C++ text \\\" becomes \" inside the shell's double quotes, so the tool receives a plain
    // double quote. A statement without a result set prints nothing.
    const TRun seeded =
        SqlSim(root, "run 'SRV01\\TAX' --login TaxSoft --database TaxData2 -e "
                     "\"INSERT INTO KQ01 (ClientCode, ClientName) VALUES ('ABC', 'Smith, \\\"J\\\" & Co')\"");
    EXPECT_EQ(seeded.ExitCode, 0) << seeded.Output;
    EXPECT_EQ(seeded.Output, "");

    const TRun listed =
        SqlSim(root, "run 'srv01\\tax' --database TaxMaster -e \"SELECT DataNumber, Description FROM KQ22 "
                     "SELECT ClientCode, ClientName FROM TaxData2.dbo.KQ01\"");
    EXPECT_EQ(listed.ExitCode, 0);
    EXPECT_EQ(listed.Output, "DataNumber,Description\n1,Dataset1\n2,Dataset2\n\n"
                             "ClientCode,ClientName\nABC,\"Smith, \"\"J\"\" & Co\"\n");
}

// Failures print the server's own message and exit 1; an unknown server name gets the same text as
// an unreachable one.
TEST(SimTool, ReportsErrorsWithTheServersTextAndFails)
{
    tarnwick::test::TempFolder root;
    ASSERT_EQ(SqlSim(root, "create SRV01").ExitCode, 0);
    const TRun missing = SqlSim(root, "run SRV01 --database TaxMaster -e 'SELECT * FROM KQ99'");
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_EQ(missing.Output, "Invalid object name 'KQ99'.\n");
    const TRun login = SqlSim(root, "run SRV01 --login TaxSoft --password wrong -e 'SELECT 1'");
    EXPECT_EQ(login.ExitCode, 1);
    EXPECT_EQ(login.Output, "Login failed for user 'TaxSoft'.\n");
    // Once paused, the server refuses every run, with a message that mentions the pause.
    ASSERT_EQ(SqlSim(root, "state SRV01 paused").ExitCode, 0);
    const TRun paused = SqlSim(root, "run SRV01 -e 'SELECT 1'");
    EXPECT_EQ(paused.ExitCode, 1);
    EXPECT_NE(paused.Output.find("paused"), std::string::npos);
    EXPECT_EQ(SqlSim(root, "run NOSERVER -e 'SELECT 1'").Output,
              "SQL Server does not exist or access denied.\n");
}

TEST(SimTool, ControlsPutAServerIntoTheStatesTheChecksMeet)
{
    tarnwick::test::TempFolder root;
    ASSERT_EQ(SqlSim(root, "create SRV01").ExitCode, 0);
    const auto run = [&](const std::string& login, const std::string& database, const std::string& sql) {
        return SqlSim(root, "run SRV01 --login " + login + " --database " + database + " -e \"" + sql + "\"");
    };

    // A live application holds a row lock on its AppsInUse row, as the show output in the next
    // test confirms. Deleting that row therefore ends in a query timeout, while the stale entry's
    // row deletes normally.
    EXPECT_EQ(SqlSim(root, "apps SRV01 live PC1 3 jbloggs 'Vexholm Taxation'").ExitCode, 0);
    EXPECT_EQ(SqlSim(root, "apps SRV01 stale \"O'NEILL\" 1 asmith 'Vexholm Taxation'").ExitCode, 0);
    EXPECT_EQ(run("TaxSoft", "TaxMaster", "DELETE FROM AppsInUse WHERE Computer='PC1' AND Handle=3").Output,
              "Query timeout expired\n");
    EXPECT_EQ(
        run("TaxSoft", "TaxMaster", "DELETE FROM AppsInUse WHERE Computer='O''NEILL' AND Handle=1").ExitCode,
        0);
    // A READUNCOMMITTED read still sees PC1 past the lock, and O'NEILL is gone.
    EXPECT_EQ(
        run("TaxSoft", "TaxMaster", "SELECT Computer, User FROM AppsInUse WITH (READUNCOMMITTED)").Output,
        "Computer,User\nPC1,jbloggs\n");
    // Quitting PC1's application removes its row, leaving a count of 0.
    EXPECT_EQ(SqlSim(root, "apps SRV01 quit PC1 3").ExitCode, 0);
    EXPECT_EQ(run("TaxSoft", "TaxMaster", "SELECT COUNT(*) AS n FROM AppsInUse").Output, "n\n0\n");

    EXPECT_EQ(SqlSim(root, "direct SRV01 add WS1 TaxData1").ExitCode, 0);
    EXPECT_EQ(
        run("TaxAdmin", "master",
            "SELECT RTRIM(hostname) AS host FROM master.dbo.sysprocesses WHERE program_name='KLT Taxation "
            "Direct Connection'")
            .Output,
        "host\nWS1\n");

    // The drive letter is upper-cased, so e=0 is listed as E.
    EXPECT_EQ(SqlSim(root, "drives SRV01 C=100 e=0").ExitCode, 0);
    EXPECT_EQ(run("TaxAdmin", "master", "exec master.dbo.xp_fixeddrives").Output,
              "drive,MB free\nC,100\nE,0\n");

    // The folder is created with mixed case, but dir's /L lists names in lower case. The result
    // set ends with an empty row, hence the final blank line. After "remove", xp_cmdshell still
    // runs; setting the option to 0 is what blocks it.
    EXPECT_EQ(SqlSim(root, "folder SRV01 add 'E:\\Backups\\Tax Suite'").ExitCode, 0);
    EXPECT_EQ(SqlSim(root, "option SRV01 xp_cmdshell remove").ExitCode, 0);
    EXPECT_EQ(run("TaxAdmin", "master", "xp_cmdshell 'dir \\\"E:\\Backups\\\\\\\" /A:D /B /L'").Output,
              "output\ntax suite\n\n");
    EXPECT_EQ(SqlSim(root, "option SRV01 xp_cmdshell 0").ExitCode, 0);
    EXPECT_NE(run("TaxAdmin", "master", "xp_cmdshell 'dir'").Output.find("SQL Server blocked access"),
              std::string::npos);

    // The size in KB and the text both appear as columns in sp_helpfile's rows.
    EXPECT_EQ(SqlSim(root, "filesize SRV01 TaxMaster 2048 'about 1 MB'").ExitCode, 0);
    const TRun files = SqlSim(root, "run SRV01 -e 'exec TaxMaster..sp_helpfile'");
    EXPECT_NE(files.Output.find(",2048 KB,"), std::string::npos) << files.Output;
    EXPECT_NE(files.Output.find(",about 1 MB,"), std::string::npos) << files.Output;

    // With --times 1, only the first SELECT fails; the second succeeds.
    EXPECT_EQ(SqlSim(root, "fail SRV01 KQ22 'Disk full' --times 1").ExitCode, 0);
    EXPECT_EQ(run("TaxSoft", "TaxMaster", "SELECT * FROM KQ22").Output, "Disk full\n");
    EXPECT_EQ(run("TaxSoft", "TaxMaster", "SELECT * FROM KQ22").ExitCode, 0);

    EXPECT_EQ(SqlSim(root, "login SRV01 TaxSoft refuse").ExitCode, 0);
    EXPECT_EQ(run("TaxSoft", "TaxMaster", "SELECT 1 AS x").Output, "Login failed for user 'TaxSoft'.\n");
    EXPECT_EQ(SqlSim(root, "login SRV01 TaxSoft admit").ExitCode, 0);
    EXPECT_EQ(SqlSim(root, "delay SRV01 50").ExitCode, 0);
    EXPECT_EQ(SqlSim(root, "lockwaits SRV01 real").ExitCode, 0);
    EXPECT_EQ(SqlSim(root, "datafolder SRV01 'D:\\SQL\\Data\\'").ExitCode, 0);

    // show prints each setting on its own line, so each expected line is looked for as a
    // substring.
    const std::string shown = SqlSim(root, "show SRV01").Output;
    for (const char* line : {"connect delay 50 ms\n", "lock waits real\n", "data folder D:\\SQL\\Data\\\n",
                             "drive E 0 MB free\n", "option xp_cmdshell 0 (running 0)\n",
                             "connection of KLT Taxation Direct Connection from WS1 to TaxData1\n"})
        EXPECT_NE(shown.find(line), std::string::npos) << line << " in\n" << shown;
}

// Each malformed control exits 1 with exactly the given message.
TEST(SimTool, ControlsRefuseWhatTheyCannotSet)
{
    tarnwick::test::TempFolder root;
    ASSERT_EQ(SqlSim(root, "create SRV01").ExitCode, 0);
    ASSERT_EQ(SqlSim(root, "apps SRV01 live PC1 3 jbloggs 'Vexholm Taxation'").ExitCode, 0);
    const std::pair<const char*, const char*> cases[] = {
        {"drives SRV01 C100", "A drive is LETTER=MB, not 'C100'\n"},
        {"apps SRV01 live PC1 x u a", "'x' is not a number (HANDLE)\n"},
        {"apps SRV01 live PC1 3", "Missing USER\n"},
        {"apps SRV01 stale PC1 3 asmith", "Missing APPLICATION\n"},
        {"apps SRV01 crashed PC1 3", "Unknown apps action 'crashed'\n"},
        {"option SRV01 xp_cmdshell 2", "Valid configuration option value range is 0 through 1.\n"},
        {"option SRV01 'no such option' 1", "SQL Server has no configuration option 'no such option'.\n"},
        {"lockwaits SRV01 slow", "Unknown lock wait 'slow'\n"},
    };
    for (const auto& [arguments, message] : cases) {
        const TRun run = SqlSim(root, arguments);
        EXPECT_EQ(run.ExitCode, 1) << arguments;
        EXPECT_EQ(run.Output, message) << arguments;
    }
    // A refused command leaves the server as it was: PC1's application still runs.
    EXPECT_NE(SqlSim(root, "show SRV01").Output.find("row lock TaxMaster..AppsInUse Computer=PC1 Handle=3\n"),
              std::string::npos);
    EXPECT_EQ(SqlSim(root, "run SRV01 --database TaxMaster -e 'SELECT Computer, User FROM AppsInUse WITH "
                           "(READUNCOMMITTED)'")
                  .Output,
              "Computer,User\nPC1,jbloggs\n");

    // Only the first 23 characters are compared; the test does not fix the rest of the message.
    const TRun missing = SqlSim(root, "drives NOSERVER C=1");
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_EQ(missing.Output.substr(0, 23), "No simulated server NOS");
}

TEST(SimTool, HelpIsPrintedOnStandardOutputAndAMisuseFails)
{
    tarnwick::test::TempFolder root;
    // withErrors is false, so standard error is dropped and the usage text must come from standard
    // output.
    for (const char* help : {"--help", "-h", "run SRV01 --help"}) {
        const TRun run = SqlSim(root, help, false);
        EXPECT_EQ(run.ExitCode, 0) << help;
        EXPECT_EQ(run.Output.rfind("usage: sqlsim", 0), 0u) << help << ": " << run.Output;
        EXPECT_NE(run.Output.find("  apps SERVER live COMPUTER HANDLE USER APPLICATION"), std::string::npos)
            << help;
    }
    const TRun misuse = SqlSim(root, "create", false);
    EXPECT_EQ(misuse.ExitCode, 2);
    EXPECT_EQ(misuse.Output, "");
    EXPECT_NE(SqlSim(root, "create").Output.find("usage: sqlsim"), std::string::npos);
}
