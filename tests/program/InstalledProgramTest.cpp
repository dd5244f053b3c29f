/*
 * Runs the installed program as a separate process and checks its command line. It covers help and
 * version output, the refusal of an unknown option, the one-line message given when there is
 * neither a display nor an answers file, and the script preview with its warnings. Every test goes
 * through InstalledProgramTest, which skips when no installed program is configured and gives each
 * run its own configuration folders.
 */
#include "InstalledProgram.h"

#include <algorithm>

namespace tarnwick::test {
namespace {

// Counts newline characters, so a message ending in one newline counts as one line.
int LinesOf(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

TEST_F(InstalledProgramTest, AnswersHelpAndVersionAndRefusesWhatItDoesNotKnow)
{
    const TProgramRun help = Run({"--help"});
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_TRUE(help.Out.starts_with("Usage: Tarnwick "));
    // The help lists exit codes, and code 4 is the one checked here.
    EXPECT_TRUE(Holds(help.Out, "  4  an answer was missing or did not fit its question\n"));

    const TProgramRun version = Run({"--version"});
    EXPECT_EQ(version.ExitCode, 0);
    EXPECT_EQ(version.Out, "Taxation Utility 2025 R2\nFile version 28.1.16.9999\nDisplay version 2025 R2\n");

    // An unknown option exits with 5 and writes only to standard error.
    const TProgramRun unknown = Run({"--answer", "a.txt"});
    EXPECT_EQ(unknown.ExitCode, 5);
    EXPECT_EQ(unknown.Out, "");
    EXPECT_EQ(unknown.Errors, "Tarnwick: Unknown option --answer. See Tarnwick --help.\n");
}

TEST_F(InstalledProgramTest, WithoutADisplayOrAnswersFileItSaysSoInOneLine)
{
    // Passing nullopt unsets each variable for this test, so no display server can be reached.
    const ScopedEnvironment display("DISPLAY", std::nullopt);
    const ScopedEnvironment wayland("WAYLAND_DISPLAY", std::nullopt);
    const ScopedEnvironment platform("QT_QPA_PLATFORM", std::nullopt);
    const TProgramRun run = Run({"--demo", demo});
    EXPECT_EQ(run.ExitCode, 5);
    EXPECT_EQ(LinesOf(run.Errors), 1) << run.Errors;
    EXPECT_TRUE(Holds(run.Errors, "--answers FILE")) << run.Errors;
}

TEST_F(InstalledProgramTest, PreviewsTheBuiltInScriptOnTheDemoWithoutAWarning)
{
    const TProgramRun run = Run({"--demo", demo, "--preview"});
    SCOPED_TRACE(run.Out + run.Errors);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_TRUE(Holds(run.Out, "Title: Vexholm Taxation - Remove Special Case 60 - 2025 R2\n"));
    // The description line of the built-in script keeps its UTF-8 bytes in the preview.
    EXPECT_TRUE(Holds(run.Out, "  \xE2\x80\x93 Removal of Special Case 60 which is blocking filing.\n"));
    EXPECT_TRUE(Holds(run.Out, "  NoBackup             No\n"));
    EXPECT_FALSE(Holds(run.Out, "  warning"));
    EXPECT_TRUE(run.Out.ends_with("  no warnings\n"));
}

TEST_F(InstalledProgramTest, PreviewOfAScriptWithMistakesWarnsOfEachAndOfNothingElse)
{
    const std::string script =
        File("check.sql", "PRINT '[TITLE] Check'\r\nUPDATE KQ01 SET ClientName = ClientName\r\n GO\r\n"
                          "SELECT 1\r\ngo\r\nPRINT '[nobackup]'\r\n");
    const TProgramRun run = Run({"--demo", demo, "--preview", "--script", script});
    SCOPED_TRACE(run.Out + run.Errors);
    // Any warning makes the preview exit with 1 instead of 0.
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(Holds(run.Out, "  warning line 3: \" GO\" is sent to the server"));
    EXPECT_TRUE(Holds(run.Out, "  warning line 5: \"go\" is sent to the server"));
    EXPECT_TRUE(Holds(run.Out, "  warning line 6: \"[nobackup]\" is not the directive [NOBACKUP]"));
    EXPECT_TRUE(run.Out.ends_with("  3 warning(s)\n")) << run.Out;

    // A script that cannot be read exits with 5, and the error names the file.
    const TProgramRun missing = Run({"--demo", demo, "--preview", "--script", home / "missing.sql"});
    EXPECT_EQ(missing.ExitCode, 5);
    EXPECT_TRUE(Holds(missing.Errors, "missing.sql")) << missing.Errors;
}

} // namespace
} // namespace tarnwick::test
