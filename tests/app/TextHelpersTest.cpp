/*
 * Tests three text helpers: FormatMegabytes, TextToBool and NewHexGuidText. The locale's
 * separators and the GUID source are replaced through TScopedService for a single test each.
 */
#include "app/TextHelpers.h"

#include "platform/core/Format.h"
#include "platform/os/Guid.h"
#include "support/platform/ScopedService.h"

#include <gtest/gtest.h>

#include <set>

namespace tarnwick {
namespace {

TEST(FormatMegabytesTest, MegabytesBelowOneGigabyteElseGigabytesWithOneDecimal)
{
    EXPECT_EQ(FormatMegabytes(0), "0 MB");
    EXPECT_EQ(FormatMegabytes(-5), "-5 MB");
    EXPECT_EQ(FormatMegabytes(1023), "1023 MB");
    EXPECT_EQ(FormatMegabytes(1024), "1.0 GB");
    EXPECT_EQ(FormatMegabytes(1536), "1.5 GB");
    // 1048576 MB is 1024 GB, so the thousands separator appears.
    EXPECT_EQ(FormatMegabytes(1048576), "1,024.0 GB");
}

TEST(FormatMegabytesTest, UsesTheLocaleSeparators)
{
    const test::TScopedService<&SetFormatSettings> continental(
        {.DecimalSeparator = ',', .ThousandSeparator = '.'});
    // 1048576 + 512 MB is 1024.5 GB, written with the swapped separators.
    EXPECT_EQ(FormatMegabytes(1048576 + 512), "1.024,5 GB");
}

TEST(TextToBoolTest, FirstLetterDecides)
{
    // True on a leading t, y, 1 or -, or on o followed by n, in any case. Nothing is trimmed, so "
    // true" is false.
    for (const char* yes : {"TRUE", "Yes", "on", "ON", "1", "-1", "t", "yellow", "Onion"})
        EXPECT_TRUE(TextToBool(yes)) << yes;
    for (const char* no : {"", "FALSE", "No", "Off", "0", "x", "O", "o ", " true"})
        EXPECT_FALSE(TextToBool(no)) << no;
}

TEST(NewHexGuidTextTest, ThirtyTwoUpperCaseHexDigitsEachTimeNew)
{
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const std::string guid = NewHexGuidText();
        ASSERT_EQ(guid.size(), 32u) << guid;
        EXPECT_EQ(guid.find_first_not_of("0123456789ABCDEF"), std::string::npos) << guid;
        EXPECT_EQ(guid[12], '4') << guid; // a random (version 4) GUID
        seen.insert(guid);
    }
    // All fifty results differ.
    EXPECT_EQ(seen.size(), 50u);
}

class FixedGuids : public os::IGuidSource {
public:
    os::TGuid NewGuid() override
    {
        return {0x3C, 0x2D, 0x1E, 0x0F, 0x5A, 0x4B, 0x78, 0x69,
                0x87, 0x96, 0xA5, 0xB4, 0xC3, 0xD2, 0xE1, 0xF0};
    }
};

TEST(NewHexGuidTextTest, IsTheBracedFormWithoutBracesAndHyphens)
{
    const test::TScopedService<&os::SetGuidSource> fixed(std::make_shared<FixedGuids>());
    // With the source fixed, the expected text pins the byte order in which the GUID is written
    // out.
    EXPECT_EQ(NewHexGuidText(), "0F1E2D3C4B5A69788796A5B4C3D2E1F0");
}

} // namespace
} // namespace tarnwick
