/*
 * Checks process support: splitting a command line into arguments with runtime-style quoting,
 * starting a program through the path mapper, waiting on it, and the program's own file name.
 * Start returns a handle, or null when the program or its working folder cannot be used. A
 * returned handle can be dropped while the child keeps running. Small test programs that report
 * what they received are copied into sandbox or temporary folders.
 */
#include "platform/os/Process.h"
#include "platform/os/ProcessCommandLine.h"

#include "support/platform/ChildProcess.h"
#include "support/platform/LocalFile.h"
#include "support/platform/PathSandbox.h"
#include "support/platform/ScopedService.h"
#include "support/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace tarnwick::os {
namespace {

TEST(CommandLineToArgsTest, FollowsTheRuntimeQuotingRules)
{
    // Backslashes are literal unless they precede a quote. 2n backslashes before a quote give n
    // backslashes and toggle quoting, while 2n+1 give n and a literal quote. A doubled quote
    // inside quotes gives one quote, and an empty line gives one empty argument.
    const std::pair<const char*, TStringList> cases[] = {
        {R"("C:\Program Files\Tool.exe" /SERVER)", {R"(C:\Program Files\Tool.exe)", "/SERVER"}},
        {R"(C:\Tools\Check.exe)", {R"(C:\Tools\Check.exe)"}},
        {"prog  a\tb  ", {"prog", "a", "b"}},
        {R"(prog "a b" c"d e"f)", {"prog", "a b", "cd ef"}},
        {R"(prog a\\\"b "c\\" d\e)", {"prog", R"(a\"b)", R"(c\)", R"(d\e)"}},
        {R"(prog "a""b" "")", {"prog", R"(a"b)", ""}},
        {R"(prog \\server\share\x)", {"prog", R"(\\server\share\x)"}},
        {R"("C:\a\"b c)", {R"(C:\a\)", "b", "c"}}, // the program takes no escapes
        {R"("unterminated program)", {"unterminated program"}},
        {"", {""}},
    };
    for (const auto& [line, expected] : cases) EXPECT_EQ(CommandLineToArgs(line), expected) << line;
}

TEST(ProcessTest, RunsAMappedProgramInItsWorkingFolderAndReportsItsExitCode)
{
    test::PathSandbox paths;
    const std::string tools = paths.MakeFolder("unc/SRV01/Share/Tools");
    std::filesystem::copy_file(test::ChildProcess::TestProgram("exitwith"), tools + "/Check.exe");
    const std::string report = paths.Folder() / "report.txt";

    // The UNC program path resolves through the mapper to the sandbox copy. The report should hold
    // the canonical working folder, then 2, then the later arguments with quoting resolved, so
    // x\"y arrives as x"y.
    auto process =
        Processes().Start(R"("\\SRV01\Share\Tools\Check.exe" 3 )" + report + R"( "two words" x\"y)", 2,
                          R"(\\SRV01\Share\Tools\)");
    ASSERT_NE(process, nullptr);
    // WaitFor(1) is polled until the child has exited, and only then is ExitCode read.
    while (!process->WaitFor(1)) {
    }
    EXPECT_EQ(process->ExitCode(), 3);
    EXPECT_EQ(test::ReadLocalFile(report),
              std::filesystem::canonical(tools).string() + "\n2\ntwo words\nx\"y\n");
}

TEST(ProcessTest, AProgramThatCannotBeStartedGivesNothing)
{
    test::PathSandbox paths;
    const std::string exitwith = test::ChildProcess::TestProgram("exitwith");
    // A missing mapped program, an unknown name, a working folder that does not exist, an empty
    // line and a file that is not executable each give null.
    EXPECT_EQ(Processes().Start(R"(\\SRV01\Share\Missing.exe /SERVER)", 2, ""), nullptr);
    EXPECT_EQ(Processes().Start("no-such-program-anywhere", 2, ""), nullptr);
    EXPECT_EQ(Processes().Start(exitwith + " 0", 2, R"(\\SRV01\NoSuchFolder\)"), nullptr);
    EXPECT_EQ(Processes().Start("", 2, ""), nullptr);
    test::TempFolder folder;
    const std::string text = folder / "text.exe";
    std::ofstream(text) << "not a program";
    EXPECT_EQ(Processes().Start(text, 2, ""), nullptr);
}

TEST(ProcessTest, WaitForGivesUpAfterItsTimeoutAndADroppedProgramRunsOn)
{
    test::TempFolder folder;
    const std::string report = folder / "report.txt";
    // "sleep" is looked up in PATH: a name without a folder.
    auto sleeper = Processes().Start("sleep 0.3", 2, "");
    ASSERT_NE(sleeper, nullptr);
    // A wait of 1 ends before the 0.3-second sleep does, so WaitFor returns false.
    EXPECT_FALSE(sleeper->WaitFor(1));
    sleeper.reset();
    auto process = Processes().Start(test::ChildProcess::TestProgram("exitwith") + " 0 " + report, 2, "");
    ASSERT_NE(process, nullptr);
    // Dropping the handle must not stop the child. Its report file is polled every 10 ms for up to
    // 5 seconds (500 tries).
    process.reset();
    for (int i = 0; i < 500 && !std::filesystem::exists(report); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(report));
}

TEST(ProgramFileNameTest, IsThisProgramUnlessATestSetsAnother)
{
    EXPECT_EQ(std::filesystem::path(ProgramFileName()).filename(), "platform_tests");
    {
        // TScopedService swaps in another program file name for this block, and the real name
        // returns afterwards.
        const test::TScopedService<&SetProgramFileName> other("/opt/x/Tarnwick");
        EXPECT_EQ(ProgramFileName(), "/opt/x/Tarnwick");
    }
    EXPECT_EQ(std::filesystem::path(ProgramFileName()).filename(), "platform_tests");
}

TEST(ProgramFileNameTest, FindsItsOwnFileInAFolderWhoseNameIsNotUtf8)
{
    test::TempFolder folder;
    // \xE9 on its own is not valid UTF-8, so the child must find its own file through a folder
    // name that cannot be decoded as UTF-8. It prints "found" on success.
    const std::filesystem::path programs = folder.Path() / "Caf\xE9";
    std::filesystem::create_directory(programs);
    std::filesystem::copy_file(test::ChildProcess::TestProgram("programfile"), programs / "Tarnwick");
    test::ChildProcess program((programs / "Tarnwick").string(), {});
    EXPECT_EQ(program.ReadLine(), "found");
}

} // namespace
} // namespace tarnwick::os
