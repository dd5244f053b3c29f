/*
 * Checks ExitCodeOfRun, which picks an exit code from the message area's final lines, from whether
 * Run was pressed and from whether an error escaped to the application-wide handling. Each row of
 * the case table pairs these inputs with the code expected, and one loop checks every row.
 */
#include "app/RunOutcome.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

TEST(RunOutcomeTest, TheMessageAreaAtTheEndTellsHowTheRunEnded)
{
    // One row: the message area's lines at the end, whether Run was ever pressed, whether an error
    // escaped the run, and the exit code expected.
    struct TCase {
        TStringList Lines;
        bool RunPressed;
        bool ErrorEscaped;
        TExitCode Expected;
    };
    const std::string cancelled = "You have chosen to cancel before the utility has completed.";
    const TStringList completed = {"Running Script...", "", "",
                                   "Script completed successfully.  Click Finish to exit."};
    // The table shows how a code is chosen. Without Run pressed the result is ecNotStarted
    // whatever the text says. An escaped error gives ecFailed even over a completed text. A backup
    // failure with a reason line before the cancel line gives ecFailed, while "Backup operation
    // failed." followed directly by the cancel line gives ecStopped.
    const TCase cases[] = {
        {completed, true, false, ecCompleted},
        {{"Checking software version...", "", "Checks failed.  Click Close to exit."},
         true,
         false,
         ecChecksFailed},
        {{"You have chosen to cancel before the utility has completed.", "Click Close to exit."},
         true,
         false,
         ecStopped},
        {{"You have chosen to cancel before the utility has completed.",
          "If it is not possible to take a backup, you may choose to run the utility without a backup at "
          "your "
          "own risk.",
          "", "", "Click Run to start again, or click Close to exit."},
         true,
         false,
         ecStopped},
        {{"There was an error running the script.", "Invalid object name 'KQ99'.", ""},
         true,
         false,
         ecFailed},
        {{"An error occurred while running the utility.", "Access denied"}, true, false, ecFailed},
        // A backup step that failed says the run was cancelled too; a person's Cancel after a
        // failed backup is theirs.
        {{"Taking a backup - please wait...", "Failed to start backup.", cancelled, "Click Close to exit."},
         true,
         false,
         ecFailed},
        {{"Backup operation failed.", "Unable to extract backup failure reason.", cancelled,
          "Click Close to exit."},
         true,
         false,
         ecFailed},
        {{"Backup operation failed.", "Installation Checker failed to run.", cancelled,
          "Click Close to exit."},
         true,
         false,
         ecFailed},
        {{"Backup operation failed.", cancelled, "Click Close to exit."}, true, false, ecStopped},
        {{"Backup completed successfully.", "", "Failed to continue after backup phase.", cancelled,
          "Click Close to exit."},
         true,
         false,
         ecChecksFailed},
        // An error that reached the application-wide handling leaves the area as it was.
        {{"Checking software version..."}, true, true, ecFailed},
        {completed, true, true, ecFailed},
        {{"There was an error preparing the script.", "Operation aborted"}, false, false, ecNotStarted},
        {{"No script has been assigned - Nothing to do."}, false, false, ecNotStarted},
    };
    // Lines.front() labels a failing row; every row has at least one line, so front() is always
    // valid here.
    for (const TCase& c : cases)
        EXPECT_EQ(ExitCodeOfRun(c.Lines, c.RunPressed, c.ErrorEscaped), c.Expected) << c.Lines.front();
}

} // namespace
} // namespace tarnwick
