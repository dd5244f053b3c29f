/*
 * Checks the code that quotes a program's path, starts the program, and waits for its exit code
 * while the UI toolkit keeps pumping messages. It also checks the installation checker that is
 * started from the tools share folder. The fixture sandboxes the OS, scripts the toolkit and
 * scopes the program state. Installed programs are copies of the "exitwith" helper. That helper
 * writes its working folder and some of its arguments to the report file and exits with the code
 * it is given.
 */
#include "suite/ProgramLauncher.h"

#include "suite/SuiteEnvironment.h"
#include "suite/TaxSuiteStatus.h"
#include "suite/VexholmRegistry.h"
#include "support/platform/ChildProcess.h"
#include "support/platform/OsSandbox.h"
#include "support/platform/ScriptedToolkit.h"
#include "support/system/ProgramState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace tarnwick {
namespace {

TEST(QuoteProgramPathTest, QuotesTheProgramUpToTheFirstBlankAfterItsFolder)
{
    // Each pair is a command line and its expected quoting. Only a line whose program has a folder
    // part is changed, and the quote closes at the first blank after the last separator. For
    // example, "C:\Program Files\Tools\Check.exe /X" keeps "Program Files" inside the quotes. A
    // line that is already quoted, or that ends in a quote, stays as it is.
    const std::pair<const char*, const char*> cases[] = {
        {R"(\\SRV01\VexholmTaxationReadOnly\Tools\Kelmoor.exe /SERVER)",
         R"("\\SRV01\VexholmTaxationReadOnly\Tools\Kelmoor.exe" /SERVER)"},
        {R"(C:\Tools\Check.exe)", R"("C:\Tools\Check.exe")"},
        {R"(C:\Program Files\Tools\Check.exe /X)", R"("C:\Program Files\Tools\Check.exe" /X)"},
        {R"("C:\Tools\Check.exe" /X)", R"("C:\Tools\Check.exe" /X)"},
        {R"(C:\Tools\Check.exe /NAME "a b")", R"(C:\Tools\Check.exe /NAME "a b")"}, // ends with a quote
        {"Check.exe /X", "Check.exe /X"},                                           // no folder
        {"C:Check.exe /X", R"("C:Check.exe" /X)"},
        {"", ""},
    };
    for (const auto& [line, expected] : cases) EXPECT_EQ(QuoteProgramPath(line), expected) << line;
}

class ProgramLauncherTest : public ::testing::Test {
protected:
    test::OsSandbox os;
    test::ScopedScriptedToolkit toolkit;
    // This is declared after os because members are initialised in declaration order, and the
    // folder is made under the sandbox's "unc" root.
    std::string tools = os.Paths.MakeFolder("unc/SRV01/VexholmTaxationReadOnly/Tools");
    std::string report = os.Paths.Folder() / "report.txt";
    test::TScopedProgramState programState;

    void InstallProgram(const std::string& name)
    {
        // The default copy options make this throw if the name is already installed, so each name
        // can be installed only once per test.
        std::filesystem::copy_file(test::ChildProcess::TestProgram("exitwith"), tools + "/" + name);
    }
    TStringList Report()
    {
        // A missing report file gives an empty list, and then the callers' at(1) throws instead of
        // reading garbage.
        std::ifstream in(report);
        TStringList lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

TEST_F(ProgramLauncherTest, WaitsForTheExitCodeWhilePumpingMessages)
{
    const std::string programs = os.Paths.MakeFolder("unc/SRV01/Apps/Program Files");
    std::filesystem::copy_file(test::ChildProcess::TestProgram("exitwith"), programs + "/Brevalt.exe");
    // The folder "Program Files" holds a blank, so this run only succeeds if the path is quoted up
    // to Brevalt.exe and 3 is passed as an argument.
    EXPECT_TRUE(RunProgramAndWait(R"(\\SRV01\Apps\Program Files\Brevalt.exe 3 )" + report, 2, true, ""));
    EXPECT_EQ(LastExitCode(), 3);
    EXPECT_EQ(Report().at(1), "2");

    // The last argument names the working folder. The first report line must then be the sandbox's
    // tools folder, which shows that the UNC path was mapped and used as the current folder.
    EXPECT_TRUE(RunProgramAndWait(test::ChildProcess::TestProgram("exitwith") + " 0 " + report + " /BACKUP",
                                  2, false, R"(\\SRV01\VexholmTaxationReadOnly\Tools\)"));
    EXPECT_EQ(LastExitCode(), 0);
    EXPECT_EQ(Report(), (TStringList{std::filesystem::canonical(tools).string(), "2", "/BACKUP"}));
}

TEST_F(ProgramLauncherTest, TheWaitKeepsTheWindowAliveAndWorkPostedToItRuns)
{
    int pumps = 0;
    toolkit->OnProcessMessages([&] { ++pumps; });
    EXPECT_TRUE(RunProgramAndWait("sleep 0.2", 2, true, ""));
    EXPECT_EQ(LastExitCode(), 0);
    // Over a 0.2 second run, more than 10 pumps means the wait returns to the message loop at
    // least every 20 ms or so.
    EXPECT_GT(pumps, 10);
}

TEST_F(ProgramLauncherTest, AFailedStartIsFalseAndKeepsTheLastExitCode)
{
    InstallProgram("Three.exe");
    ASSERT_TRUE(RunProgramAndWait(R"(\\SRV01\VexholmTaxationReadOnly\Tools\Three.exe 3)", 2, true, ""));
    // Neither call to a missing program may touch LastExitCode, which still holds the 3 from the
    // run above.
    EXPECT_FALSE(RunProgramAndWait(R"(\\SRV01\VexholmTaxationReadOnly\Tools\Missing.exe 0)", 2, true, ""));
    EXPECT_FALSE(StartProgram(R"(\\SRV01\VexholmTaxationReadOnly\Tools\Missing.exe 0)", 2, true, ""));
    EXPECT_EQ(LastExitCode(), 3);
}

TEST_F(ProgramLauncherTest, AnEndRequestSeenWhileWaitingEndsTheProgram)
{
    toolkit->OnProcessMessages([&] { toolkit->Terminate(); });
    // A terminate request raised inside a message pump ends the wait by throwing, long before the
    // five-second sleep ends.
    EXPECT_THROW(RunProgramAndWait("sleep 5", 2, true, ""), test::THaltRequested);
    EXPECT_EQ(toolkit->HaltCode(), 0);
}

TEST_F(ProgramLauncherTest, InstallationCheckerStartsFromToolsAndEndsTheApplication)
{
    // The data source is what makes the tools folder resolve to the sandbox's SRV01 share.
    os.Registry.SetString(HKEY_CURRENT_USER, std::string(UserSuiteKey), "DataSource", "SRV01\\TAX");
    InitialiseSuiteEnvironment();
    // A stand-in that notes where it runs and what it was given.
    const std::string checker = tools + "/Kelmoor.exe";
    // The script writes to a .tmp file and then renames it, so the report appears whole or not at
    // all.
    std::ofstream(checker) << "#!/bin/sh\npwd > '" << report << ".tmp'\necho \"$@\" >> '" << report
                           << ".tmp'\nmv '" << report << ".tmp' '" << report << "'\n";
    std::filesystem::permissions(checker, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);

    // The checker is not waited for. The application minimises, terminates and shows no box, so
    // the report has to be polled below.
    RunInstallationChecker(1);
    EXPECT_EQ(toolkit->Minimizes(), 1);
    EXPECT_TRUE(toolkit->Terminated());
    EXPECT_TRUE(toolkit->Boxes().empty());
    const TStringList expected = {"Minimize", "Terminate"};
    EXPECT_EQ(toolkit->Trace(), expected);
    EXPECT_GE(toolkit->ProcessMessagesCalls(), 1);
    // The loop polls for at most 500 × 10 ms = 5 s.
    for (int i = 0; i < 500 && !std::filesystem::exists(report); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(Report(), (TStringList{std::filesystem::canonical(tools).string(), "/SERVER"}));
}

TEST_F(ProgramLauncherTest, InstallationCheckerThatCannotStartIsReportedAndTheProgramGoesOn)
{
    os.Registry.SetString(HKEY_CURRENT_USER, std::string(UserSuiteKey), "DataSource", "SRV01\\TAX");
    InitialiseSuiteEnvironment();
    // No checker is installed in the tools folder here, so the start fails. The user sees one
    // error box and the application is not terminated.
    RunInstallationChecker(2);
    EXPECT_FALSE(toolkit->Terminated());
    ASSERT_EQ(toolkit->Boxes().size(), 1u);
    EXPECT_EQ(toolkit->Boxes()[0].Caption, "Error");
    EXPECT_EQ(toolkit->Boxes()[0].Text, "Unable to run Vexholm Installation Checker.\n\rPlease check that "
                                        "Vexholm Taxation was installed correctly.");
}

} // namespace
} // namespace tarnwick
