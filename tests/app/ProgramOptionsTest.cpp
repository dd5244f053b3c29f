/*
 * Checks ParseProgramOptions on both the "--name value" and "--name=value" forms, the optional
 * folder of --demo, and the default driver. It also checks which combinations are refused, each
 * with its exact EUsageError message, and that UsageText names the options and exit codes 0 to 5.
 */
#include "app/ProgramOptions.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

TEST(ProgramOptionsTest, ReadsEveryOptionInEitherForm)
{
    // The demo folder is taken from the next argument, and the slash and dash switches are
    // gathered in order with their case kept.
    const TProgramOptions run =
        ParseProgramOptions({"--demo", "/srv/demo", "--answers=answers.txt", "/automation", "-EMBEDDING"});
    EXPECT_TRUE(run.Demo);
    EXPECT_EQ(run.DemoFolder, "/srv/demo");
    EXPECT_EQ(run.AnswersFile, "answers.txt");
    EXPECT_EQ(run.Switches, (TStringList{"/automation", "-EMBEDDING"}));
    EXPECT_FALSE(run.Preview);

    // A --demo with nothing after it leaves the folder empty.
    const TProgramOptions preview = ParseProgramOptions({"--preview", "--script", "check.sql", "--demo"});
    EXPECT_TRUE(preview.Preview);
    EXPECT_EQ(preview.ScriptFile, "check.sql");
    EXPECT_TRUE(preview.Demo);
    EXPECT_EQ(preview.DemoFolder, "");

    // The folder of --demo may be left out even before a switch of the suite.
    EXPECT_EQ(ParseProgramOptions({"--demo", "/AUTOMATION"}).Switches, TStringList{"/AUTOMATION"});
    EXPECT_EQ(ParseProgramOptions({"--demo=/srv/demo"}).DemoFolder, "/srv/demo");
    EXPECT_EQ(ParseProgramOptions({"--demo", "--driver", "odbc"}).DemoDriver, "odbc");
    // Without --driver, the demo runs on "sim".
    EXPECT_EQ(ParseProgramOptions({"--demo"}).DemoDriver, "sim");
    EXPECT_TRUE(ParseProgramOptions({"-h"}).Help);
    EXPECT_TRUE(ParseProgramOptions({"--version"}).Version);
    EXPECT_TRUE(ParseProgramOptions({}).Switches.empty());
}

TEST(ProgramOptionsTest, RefusesWhatItCannotFollow)
{
    struct TCase {
        TStringList Arguments;
        const char* Message;
    };
    const TCase cases[] = {
        {{"--bogus"}, "Unknown option --bogus."},
        {{"/REGSERVER"}, "Unknown option /REGSERVER."},
        {{"extra"}, "Unexpected argument extra."},
        {{"--answers"}, "--answers needs a value."},
        {{"--script", "x.sql"}, "--script goes with --preview."},
        {{"--preview", "--answers", "a.txt"}, "--preview asks nothing, so it takes no --answers."},
        {{"--version=2"}, "--version takes no value."},
        {{"--demo", "--driver", "tds"}, "Unknown driver 'tds': use sim or odbc."},
        {{"--driver", "odbc"}, "--driver goes with --demo."},
    };
    for (const TCase& c : cases) {
        // Every case must throw EUsageError. A case that parses adds a failure naming its first
        // argument, and an exception of any other type escapes the loop and fails the test.
        try {
            ParseProgramOptions(c.Arguments);
            ADD_FAILURE() << "accepted " << c.Arguments.front();
        } catch (const EUsageError& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
    }
}

TEST(ProgramOptionsTest, TheUsageNamesTheOptionsAndEveryExitCode)
{
    const std::string usage = UsageText();
    // Each text is looked for as a substring, so the order and surrounding layout of the usage
    // text are free.
    for (const char* text :
         {"--answers FILE", "--preview", "--script FILE", "--demo [FOLDER]", "/AUTOMATION", "--version",
          "  0  the update completed", "  1  a check failed", "  2  the run was stopped", "  3  an error",
          "  4  an answer was missing", "  5  the script could not be prepared"})
        EXPECT_NE(usage.find(text), std::string::npos) << text;
}

} // namespace
} // namespace tarnwick
