/*
 * Checks the text version-information block in two ways: parsing its header, key lines,
 * translation list and bracketed string sections, and reading it out of a named section of an ELF
 * file. The parser tests pass literal text to TVersionInfo::Parse and query the fixed record, the
 * translations and the string lookups. The file tests build ELF files in a temporary folder with
 * WriteElfFile and read them back through GetFileVersionInfoSize and GetFileVersionInfo. The last
 * test reads the running test binary itself.
 */
#include "platform/os/VersionInfo.h"

#include "platform/core/Exceptions.h"
#include "support/platform/ElfTestFile.h"
#include "support/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tarnwick::os {
namespace {

TEST(VersionInfoTest, ParsesFixedRecordTranslationsAndStrings)
{
    // The text mixes CR LF endings, a comment line, a blank line, a lower-case section name and a
    // value that holds '=' and '&'. It shows that only the first '=' splits a line and that
    // section and key names match regardless of case.
    const TVersionInfo info = TVersionInfo::Parse("TARNWICK VERSIONINFO 1\r\n"
                                                  "; comment\r\n"
                                                  "FileVersion=28.1.0.57\r\n"
                                                  "FileFlagsMask=0x3F\r\n"
                                                  "FileFlags=34\r\n"
                                                  "Translation=0809 04E4, 0409 04B0\r\n"
                                                  "\r\n"
                                                  "[080904e4]\r\n"
                                                  "FileDescription=Tom & Jerry = cartoon\r\n"
                                                  "Comments=\r\n");
    ASSERT_TRUE(info.Fixed());
    EXPECT_EQ(info.Fixed()->FileVersion, (std::array<std::uint16_t, 4>{28, 1, 0, 57}));
    EXPECT_EQ(info.Fixed()->FileFlagsMask, 0x3Fu);
    EXPECT_EQ(info.Fixed()->FileFlags, 34u);
    // One line yields two translation pairs, separated by a comma. Each pair is a hex language and
    // a hex code page, so '0809 04E4' gives Language 0x0809 and CodePage 0x04E4.
    ASSERT_EQ(info.Translations().size(), 2u);
    EXPECT_EQ(info.Translations()[0].Language, 0x0809);
    EXPECT_EQ(info.Translations()[0].CodePage, 0x04E4);
    EXPECT_EQ(info.Translations()[1].CodePage, 0x04B0);
    EXPECT_EQ(info.StringValue("080904E4", "filedescription"), "Tom & Jerry = cartoon");
    // An empty value stays an empty string, which is distinct from a missing key that yields
    // nullopt.
    EXPECT_EQ(info.StringValue("080904E4", "Comments"), "");
    EXPECT_EQ(info.StringValue("080904E4", "CompanyName"), std::nullopt);
    // A translation listed without a matching section has no strings.
    EXPECT_EQ(info.StringValue("040904B0", "FileDescription"), std::nullopt);
}

TEST(VersionInfoTest, MalformedLinesAreConversionErrors)
{
    // Each line fails on its own: three version parts, a part above the uint16_t range (70000 >
    // 65535), a non-numeric flag, a translation without the blank between its halves, an unknown
    // key, a line with no '=' and a section name shorter than eight hex digits.
    for (const char* bad : {"FileVersion=28.1.0", "FileVersion=28.1.0.70000", "FileFlags=x",
                            "Translation=080904E4", "Nonsense=1", "no equals sign", "[0809]"})
        EXPECT_THROW(TVersionInfo::Parse(std::string("TARNWICK VERSIONINFO 1\n") + bad), EConvertError)
            << bad;
    // The header must be the whole first line, so a text starting with only part of it is not
    // recognised.
    EXPECT_FALSE(TVersionInfo::HasHeader("VERSIONINFO\nFileVersion=1.2.3.4"));
    // Without a FileVersion line there is no fixed record, even when other keys are present.
    EXPECT_FALSE(TVersionInfo::Parse("TARNWICK VERSIONINFO 1\nTranslation=0809 04E4").Fixed());
}

TEST(VersionInfoFileTest, ReadsTheSectionOfAnElfFile)
{
    test::TempFolder folder;
    const std::string block = "TARNWICK VERSIONINFO 1\nFileVersion=1.2.3.4\n";
    // The block is found among several sections, by its exact section name.
    test::WriteElfFile(folder / "good", {{".text", "code"}, {"tarnwick_version", block}});
    std::string read;
    // The reported size is the section's byte count, which equals the length of the block written.
    EXPECT_EQ(GetFileVersionInfoSize(folder / "good"), block.size());
    EXPECT_TRUE(GetFileVersionInfo(folder / "good", read));
    EXPECT_EQ(read, block);
}

TEST(VersionInfoFileTest, FilesWithoutTheSectionHaveSizeZero)
{
    test::TempFolder folder;
    // A section whose name only begins with the expected name does not count.
    test::WriteElfFile(folder / "plain",
                       {{".text", "code"}, {"tarnwick_versionx", "TARNWICK VERSIONINFO 1"}});
    std::ofstream(folder / "text") << "not an executable";
    // A non-ELF file and a file that does not exist both report zero instead of failing.
    for (const char* name : {"plain", "text", "missing"})
        EXPECT_EQ(GetFileVersionInfoSize(folder / name), 0u) << name;
}

TEST(VersionInfoFileTest, UnreadableSectionsFailToLoad)
{
    test::TempFolder folder;
    test::WriteElfFile(folder / "past-end", {{"tarnwick_version", "TARNWICK VERSIONINFO 1\n", 1u << 20}});
    test::WriteElfFile(folder / "no-bits",
                       {{"tarnwick_version", "TARNWICK VERSIONINFO 1\n", std::nullopt, true}});
    test::WriteElfFile(folder / "no-header", {{"tarnwick_version", "FileVersion=1.2.3.4\n"}});
    // Each file has a section with the right name, so its size is nonzero. Loading still fails,
    // because the section's bytes cannot be read or its text lacks the header line.
    for (const char* name : {"past-end", "no-bits", "no-header"}) {
        std::string read;
        EXPECT_NE(GetFileVersionInfoSize(folder / name), 0u) << name;
        EXPECT_FALSE(GetFileVersionInfo(folder / name, read)) << name;
    }
}

TEST(VersionInfoFileTest, ThisProgramCarriesTheProductVersionInformation)
{
    std::string block;
    // /proc/self/exe is the running test binary, so the build must have placed the version block
    // in it.
    ASSERT_TRUE(GetFileVersionInfo("/proc/self/exe", block));
    const TVersionInfo info = TVersionInfo::Parse(block);
    ASSERT_TRUE(info.Fixed());
    EXPECT_EQ(info.Fixed()->FileVersion, (std::array<std::uint16_t, 4>{28, 1, 16, 9999}));
    // No flag that the mask lets through may be set.
    EXPECT_EQ(info.Fixed()->FileFlags & info.Fixed()->FileFlagsMask, 0u);
    EXPECT_EQ(info.StringValue("080904E4", "FileDescription"), "Taxation Utility 2025 R2");
    EXPECT_EQ(info.StringValue("080904E4", "OriginalFilename"), "Tarnwick.exe");
}

} // namespace
} // namespace tarnwick::os
