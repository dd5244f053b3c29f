/*
 * Tests reading version strings, the fixed file version and file flags from program files that
 * WriteProgramFile builds from a text block. The block holds a header line, fixed fields, an
 * optional translation line and a string table. ReadVersionString returns a status, with text only
 * on viFound; GetVersionInfoText turns each other status into its own placeholder.
 * GetFixedFileVersion gives empty without a fixed record or file, and HasFileFlag tests a flag
 * under the file's mask, with an overload reading the running program's file.
 */
#include "suite/VersionResource.h"

#include "platform/os/Process.h"
#include "support/platform/ElfTestFile.h"
#include "support/platform/ProgramFile.h"
#include "support/platform/ScopedService.h"
#include "support/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tarnwick {
namespace {

const std::string Header = "TARNWICK VERSIONINFO 1\n";
const std::string Fixed = "FileVersion=28.1.0.57\nFileFlagsMask=0x3F\n";
// String table section; with a translation naming another table, its entries are not found and the
// result is viNoString.
const std::string Strings = "[080904E4]\nFileDescription=Taxation Utility 2025 R2\nFileVersion=28.1.0.57\n";

class VersionResourceTest : public ::testing::Test {
protected:
    test::TempFolder folder;

    std::string Program(const std::string& name, const std::string& block)
    {
        test::WriteProgramFile(folder / name, block);
        return folder / name;
    }
};

TEST_F(VersionResourceTest, EveryStatusWithItsPlaceholder)
{
    std::ofstream(folder / "plain.txt") << "no executable";
    // An ELF file whose version section reaches past the file's end, which reads as a load
    // failure.
    test::WriteElfFile(folder / "past-end", {{"tarnwick_version", Header, 1u << 20}});
    struct TCase {
        std::string File;
        int Index;
        int Status;
        std::string Text;
    };
    // Index 2 can fall back to the fixed record without a translation, so the no-fixed file still
    // fails at index 2; index 8 is absent from the table (viNoString) while index 9 throws
    // (viException).
    const TCase cases[] = {
        {Program("full", Header + Fixed + "Translation=0809 04E4\n" + Strings), 1, viFound,
         "Taxation Utility 2025 R2"},
        {folder / "plain.txt", 2, viNoVersionInfo, "< No Version Info >"},
        {folder / "missing", 1, viNoVersionInfo, "< No Version Info >"},
        {Program("no-translation", Header + Fixed + Strings), 1, viNoTranslation,
         "< Error retrieving translation info >"},
        {Program("no-translation-no-fixed", Header + Strings), 2, viNoTranslation,
         "< Error retrieving translation info >"},
        {Program("other-table", Header + "Translation=0409 04B0\n" + Strings), 1, viNoString,
         "< Error retrieving version info >"},
        {Program("full2", Header + "Translation=0809 04E4\n" + Strings), 8, viNoString,
         "< Error retrieving version info >"},
        {folder / "past-end", 1, viLoadFailed, "< Error retrieving file version info >"},
        {Program("no-header", Fixed + Strings), 1, viLoadFailed, "< Error retrieving file version info >"},
        {Program("malformed", Header + "FileVersion=28.1\n" + Strings), 1, viException,
         "< Error exception occurred >"},
        {Program("bad-index", Header + "Translation=0809 04E4\n" + Strings), 9, viException,
         "< Error exception occurred >"},
    };
    for (const TCase& c : cases) {
        const TVersionString value = ReadVersionString(c.File, c.Index);
        EXPECT_EQ(value.Status, c.Status) << c.File << " " << c.Index;
        // Text is filled only on viFound; other statuses leave it empty and GetVersionInfoText
        // supplies the placeholder.
        EXPECT_EQ(value.Text, c.Status == viFound ? c.Text : "") << c.File;
        EXPECT_EQ(GetVersionInfoText(c.File, c.Index), c.Text) << c.File << " " << c.Index;
    }
}

TEST_F(VersionResourceTest, WithoutTranslationTheFileVersionComesFromTheFixedRecord)
{
    const std::string file = Program("no-translation", Header + Fixed + Strings);
    // Without a translation, index 2 reads the fixed record's FileVersion instead of failing.
    const TVersionString version = ReadVersionString(file, 2);
    EXPECT_EQ(version.Status, viFound);
    EXPECT_EQ(version.Text, "28.1.0.57");
    EXPECT_EQ(GetFixedFileVersion(file), "28.1.0.57");
    EXPECT_EQ(GetFixedFileVersion(Program("no-fixed", Header + Strings)), "");
    EXPECT_EQ(GetFixedFileVersion(folder / "missing"), "");
}

TEST_F(VersionResourceTest, FileFlagsAreReadUnderTheirMask)
{
    const std::string all = Program("all", Header + "FileFlagsMask=0x3F\nFileFlags=0x2B\n");
    const std::string masked = Program("masked", Header + "FileFlagsMask=0x01\nFileFlags=0x2B\n");
    const std::string none = Program("none", Header + "FileFlagsMask=0x3F\nFileFlags=0\n");
    const std::pair<int, bool> allFlags[] = {{0, true}, {1, true},  {2, true},
                                             {3, true}, {4, false}, {-1, false}};
    // The same flags are read under the full mask; -1 and 4 come out false.
    for (const auto& [flag, expected] : allFlags) EXPECT_EQ(HasFileFlag(flag, all), expected) << flag;
    // A narrower mask changes the answer for flag 0 but not for flag 3.
    EXPECT_FALSE(HasFileFlag(0, masked));
    EXPECT_TRUE(HasFileFlag(3, masked));
    EXPECT_FALSE(HasFileFlag(0, none));
    EXPECT_FALSE(HasFileFlag(3, folder / "missing"));

    // The no-file overload reads the program set with SetProgramFileName; the scoped service puts
    // the earlier program back afterwards, including after the change made by hand below.
    const test::TScopedService<&os::SetProgramFileName> program(all);
    EXPECT_TRUE(HasFileFlag(0));
    os::SetProgramFileName(none);
    EXPECT_FALSE(HasFileFlag(0));
}

} // namespace
} // namespace tarnwick
