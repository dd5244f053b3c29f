/*
 * Checks the version text shown to users. GetDisplayVersion builds it afresh from the program
 * file's version and TaxMaster's SpecialVersion setting, while VersionSuffix keeps its first
 * result until ResetVersionSuffix is called. The fixture sets the /AUTOMATION switch and builds a
 * suite with one dataset. Test builds add their kind and the program file's modification time to
 * the suffix. A database error while reading the special version is reported or passed on,
 * depending on the exception type raised.
 */
#include "suite/DisplayVersion.h"

#include "platform/core/Exceptions.h"
#include "platform/os/CommandLine.h"
#include "support/system/SimulatedSuite.h"

#include <gtest/gtest.h>

#include <ctime>
#include <utime.h>

namespace tarnwick {
namespace {

class DisplayVersionTest : public ::testing::Test {
protected:
    DisplayVersionTest() { os::SetCommandLineArgs({"/AUTOMATION"}); }

    // The special version lives in TaxMaster's MasterSettings, so each test can change it.
    void SetSpecialVersion(const std::string& name)
    {
        suite.SetSetting("TaxMaster", "MasterSettings", "SpecialVersion", name);
    }

    // Gives the program file its last change at a local time.
    void SetProgramDate(int year, int month, int day, int hour, int minute, int second)
    {
        std::tm local{};
        local.tm_year = year - 1900;
        local.tm_mon = month - 1;
        local.tm_mday = day;
        local.tm_hour = hour;
        local.tm_min = minute;
        local.tm_sec = second;
        // -1 lets mktime decide whether daylight saving applies, so the clock time read back is
        // the one set here. The access time and the modification time both get this value.
        local.tm_isdst = -1;
        const utimbuf times{std::mktime(&local), std::mktime(&local)};
        ASSERT_EQ(utime(suite.ProgramFile().c_str(), &times), 0);
    }

    test::SimulatedSuite suite{{.Datasets = 1}};
};

TEST_F(DisplayVersionTest, ReleaseBuildShowsTheYearReleaseAndTheSuffixKeepsItsFirstValue)
{
    EXPECT_EQ(GetDisplayVersion(), "2025 R2");
    EXPECT_EQ(VersionSuffix(), " 2025 R2");

    SetSpecialVersion("Hotfix 3");
    EXPECT_EQ(GetDisplayVersion(), "2025 R2 Hotfix 3");
    EXPECT_EQ(VersionSuffix(), " 2025 R2");
    ResetVersionSuffix();
    EXPECT_EQ(VersionSuffix(), " 2025 R2 Hotfix 3");
}

TEST_F(DisplayVersionTest, PreReleaseBuildIsMarkedBeta)
{
    suite.UseProgram({.FileFlags = "0x2"});
    EXPECT_EQ(GetDisplayVersion(), "2025 R2 Beta");
    EXPECT_EQ(VersionSuffix(), " 2025 R2 Beta");
}

TEST_F(DisplayVersionTest, TestBuildsAddTheirKindAndTheProgramFilesDate)
{
    // A system-test build's suffix carries the date only, while a debug build's unknown kind
    // carries the date and the time.
    suite.UseProgram({}, true);
    SetProgramDate(2025, 11, 3, 14, 5, 9);
    EXPECT_EQ(VersionSuffix(), " 2025 R2 - SYSTEM TEST 03/11/2025");

    // A debug build is of no known kind.
    ResetVersionSuffix();
    suite.UseProgram({.FileFlags = "0x1"});
    SetProgramDate(2025, 11, 3, 14, 5, 9);
    EXPECT_EQ(VersionSuffix(), " 2025 R2 - UNKNOWN 03/11/2025 14:05:09");
}

TEST_F(DisplayVersionTest, ADatabaseErrorIsReportedAndLeavesOutTheSpecialVersion)
{
    SetSpecialVersion("Hotfix 3");
    // Statements that contain "SpecialVersion" now fail. The message is reported once, and the
    // suffix leaves out the special version.
    suite.Server().FailStatement("SpecialVersion", "Invalid object name 'MasterSettings'.");
    EXPECT_EQ(VersionSuffix(), " 2025 R2");
    ASSERT_EQ(suite.Reported.size(), 1u);
    // The message is 37 characters long, so only its start is compared; the report may go on after
    // it.
    EXPECT_EQ(suite.Reported.front().substr(0, 37), "Invalid object name 'MasterSettings'.");

    suite.Server().ClearFailures();
    // The suffix still lacks the special version after the failures are cleared, because
    // VersionSuffix keeps the value it first built.
    EXPECT_EQ(VersionSuffix(), " 2025 R2");
}

TEST_F(DisplayVersionTest, AnErrorThatIsNotTheClientLibrarysEscapesUnreported)
{
    // MasterCon's first connect loads the catalogue, which fails on a missing column with
    // the query's own error.
    suite.Server().Execute("TaxMaster", "DROP TABLE KQ22");
    suite.Server().Execute("TaxMaster", "CREATE TABLE KQ22 (DataNumber INT, Description VARCHAR(100))");
    suite.Server().Execute("TaxMaster", "INSERT INTO KQ22 (DataNumber, Description) VALUES (1, 'Dataset1')");
    // The query error comes out of GetDisplayVersion as EDatabaseError, and nothing is reported.
    EXPECT_THROW(GetDisplayVersion(), EDatabaseError);
    EXPECT_TRUE(suite.Reported.empty());
}

} // namespace
} // namespace tarnwick
