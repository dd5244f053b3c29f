/*
 * Checks how the application's identity and build kind are worked out from the version block in
 * the program file and from registry keys under HKEY_CURRENT_USER. The fixture sandboxes the OS
 * services, saves and restores program state, and fixes the clock to one day. UseProgram writes a
 * program file with the given file flags, or without version information, and points the process
 * at it. SystemTest and HelpOverride create the registry keys that change the build kind.
 * InitialiseAppInfo fills the values the Get functions return, and FinaliseAppInfo empties them
 * again.
 */
#include "suite/AppInfo.h"

#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/os/Process.h"
#include "suite/SuiteEnvironment.h"
#include "suite/VexholmRegistry.h"
#include "support/platform/OsSandbox.h"
#include "support/platform/ProgramFile.h"
#include "support/platform/ScopedService.h"
#include "support/system/ProgramState.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// A program file with the given file flags, or without version information.
class AppInfoTest : public ::testing::Test {
protected:
    test::OsSandbox os;
    test::TScopedProgramState programState;
    // The fixed time is midday (+0.5 of a day), so an override dated that day counts as today and
    // one dated the day before counts as stale.
    std::shared_ptr<TFixedClock> clock = std::make_shared<TFixedClock>(EncodeDate(2025, 12, 8) + 0.5);
    test::TScopedService<&SetClock> fixedClock{clock};

    void UseProgram(const std::string& flags)
    {
        // Passing "none" writes the program file with no version block at all.
        const std::string path = os.Paths.Folder() / "Tarnwick";
        test::WriteProgramFile(
            path, flags == "none" ? std::nullopt : std::optional(test::VersionBlock({.FileFlags = flags})));
        os::SetProgramFileName(path);
    }
    void SystemTest() { os.Registry.SetString(HKEY_CURRENT_USER, std::string(SystemTestKey), "", ""); }
    void HelpOverride(const std::string& date)
    {
        os.Registry.SetString(HKEY_CURRENT_USER, std::string(HelpOverrideKey), "Date", date);
        // A subkey below the override key, so deleting a stale override must remove a key that has
        // children.
        os.Registry.SetString(HKEY_CURRENT_USER, std::string(HelpOverrideKey) + "\\Sub", "x", "y");
    }
};

TEST_F(AppInfoTest, ReleaseBuildReadsItsIdentityFromItsVersionInformation)
{
    UseProgram("0");
    InitialiseAppInfo();
    EXPECT_EQ(GetAppFileVersion(), "28.1.16.9999");
    EXPECT_EQ(GetAppDescription(), "Taxation Utility 2025 R2");
    EXPECT_EQ(GetAppBuildKind(), bkRelease);
    EXPECT_FALSE(AppIsBeta());
    EXPECT_EQ(FormatVersionText(GetAppFileVersion()), "2025 R2");
    FinaliseAppInfo();
    EXPECT_EQ(GetAppFileVersion(), "");
}

TEST_F(AppInfoTest, ProgramWithoutVersionInformationIsUnclassified)
{
    UseProgram("none");
    InitialiseAppInfo();
    EXPECT_EQ(GetAppFileVersion(), "< No Version Info >");
    EXPECT_EQ(GetAppDescription(), "< No Version Info >");
    EXPECT_EQ(GetAppBuildKind(), bkUnclassified);
}

TEST_F(AppInfoTest, DebugAndPrivateBuildsAreUnclassifiedEvenUnderSystemTest)
{
    SystemTest();
    // Flags 0x1, 0x8 and their combination 0x9 keep the kind unclassified even though the
    // system-test key is present.
    for (const char* flags : {"0x1", "0x8", "0x9"}) {
        UseProgram(flags);
        EXPECT_EQ(DetermineBuildKind(), bkUnclassified) << flags;
    }
    UseProgram("0x20"); // a special build is not held back
    EXPECT_EQ(DetermineBuildKind(), bkSystemTest);
}

TEST_F(AppInfoTest, PreReleaseIsBetaInAReleaseBuild)
{
    UseProgram("0x2");
    InitialiseAppInfo();
    EXPECT_EQ(GetAppBuildKind(), bkRelease);
    EXPECT_TRUE(AppIsBeta());
    EXPECT_EQ(FormatVersionText(GetAppFileVersion()), "2025 R2 Beta");
}

TEST_F(AppInfoTest, HelpOverrideForTodayMakesKindSixWithoutBeta)
{
    UseProgram("0x2");
    SystemTest();
    // The override's Date matches the fixed clock's day in day/month/year order. So the kind
    // becomes the help-override one, Beta is dropped despite flag 0x2, and the key stays.
    HelpOverride("08/12/2025");
    FormatSettings().ShortDateFormat = "yyyy-mm-dd"; // the build kind fixes the format itself
    InitialiseAppInfo();
    EXPECT_EQ(GetAppBuildKind(), bkSystemTestHelpOverride);
    EXPECT_FALSE(AppIsBeta());
    EXPECT_EQ(FormatVersionText("28.1.0.57"), "2025 R2");
    EXPECT_EQ(FormatSettings().ShortDateFormat, "dd/mm/yyyy");
    EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, HelpOverrideKey));
}

TEST_F(AppInfoTest, StaleHelpOverrideIsDeletedAndLeavesKindFour)
{
    UseProgram("0x2");
    SystemTest();
    // An override for the day before is deleted. The system-test key stays, and so do the plain
    // system-test kind and Beta.
    HelpOverride("07/12/2025");
    InitialiseAppInfo();
    EXPECT_EQ(GetAppBuildKind(), bkSystemTest);
    EXPECT_TRUE(AppIsBeta());
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, HelpOverrideKey));
    EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, SystemTestKey));
}

TEST_F(AppInfoTest, SystemTestWithoutHelpOverrideIsKindFour)
{
    UseProgram("0");
    SystemTest();
    EXPECT_EQ(DetermineBuildKind(), bkSystemTest);
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, HelpOverrideKey));
}

// In these cases, majors from 24 upward give a year 1997 above the major (28 gives 2025), and a
// nonzero minor n is shown as R(n+1). Lower majors keep a "v" form, and an empty version gives
// only "v".
TEST(FormatVersionTextTest, YearsReleasesAndOldStyleNumbers)
{
    const std::pair<const char*, const char*> cases[] = {
        {"28.1.0.57", "2025 R2"},
        {"28.0.11", "2025"},
        {"24.3.1", "2021 R4"},
        {"24.0", "2021"},
        {"11.1.2", "v11.01"},
        {"23.5.0", "v23.05"},
        {"23.5", "v23.05"},
        {"11.0.2", "v11.0"},
        {"11.0.4", "v11.0"},
        {"10.2", "v10.2"},
        {"", "v"},
    };
    for (const auto& [version, expected] : cases) EXPECT_EQ(FormatVersionText(version), expected) << version;
}

TEST(FormatVersionTextTest, MajorVersionThatIsNotANumberIsAConversionError)
{
    // The text shown for a program without version information has no numeric major either, so it
    // cannot be formatted.
    EXPECT_THROW(FormatVersionText("< No Version Info >"), EConvertError);
    EXPECT_THROW(FormatVersionText("x9.1"), EConvertError);
}

} // namespace
} // namespace tarnwick
