/*
 * Tests text formatting, code-page conversion and date-time serials. Format fills %-specifiers
 * from a braced argument list and raises EConvertError on a type mismatch, a missing argument, an
 * unknown specifier or an overlong number. The code-page tests convert between Windows-1252 and
 * UTF-8 or UTF-16. The date tests use day serials whose fraction is the time of day. The last test
 * shows a fixed clock installed for one scope and then removed.
 */
#include "platform/core/Format.h"
#include "platform/core/CodePage.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "support/platform/ScopedService.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

using namespace tarnwick;

TEST(Format, PatternLanguage)
{
    EXPECT_EQ(Format("use [TaxData%s] ", {"7"}), "use [TaxData7] ");
    EXPECT_EQ(Format("%d MB", {-5}), "-5 MB");
    EXPECT_EQ(Format("%8.2f", {3.14159}), "    3.14");
    // %f without a precision gives two decimals.
    EXPECT_EQ(Format("%f", {2.5}), "2.50");
    // %n adds thousand separators and rounds the exact half 1.25 up to 1.3. Rounding 999.96
    // carries into a new digit group, and -0.04 rounds to "0.0" without a minus sign.
    EXPECT_EQ(Format("%.1n GB", {1234.56}), "1,234.6 GB");
    EXPECT_EQ(Format("%.1n GB", {1.25}), "1.3 GB");
    EXPECT_EQ(Format("%.1n", {999.96}), "1,000.0");
    EXPECT_EQ(Format("%.1n", {-0.04}), "0.0");
    // '-' left-justifies within the width, and a precision on %s truncates the string, so "xyz"
    // becomes "xy".
    EXPECT_EQ(Format("%-4s|%4s|%.2s", {"a", "b", "xyz"}), "a   |   b|xy");
    // A precision on %d pads with zeros to that many digits, and %x writes upper-case hex.
    EXPECT_EQ(Format("%.3d %x %%", {7, 255}), "007 FF %");
    // "%1:s" takes its argument by zero-based index, so the two strings come out swapped.
    EXPECT_EQ(Format("%1:s %0:s", {"a", "b"}), "b a");
    // Large values and long precisions are read from the whole decimal expansion.
    EXPECT_EQ(Format("%.0f", {1e22}), "10000000000000000000000");
    // A precision far beyond double's significant digits still gives exact digits: 0.5 becomes
    // "0.5" followed by 69 zeros.
    EXPECT_EQ(Format("%.70f", {0.5}), "0." + std::string("5") + std::string(69, '0'));
    // 1e300 written in full has 301 digits.
    EXPECT_EQ(Format("%.0f", {1e300}).size(), 301u);
}

TEST(Format, MismatchedArgumentsRaiseConvertError)
{
    // The mismatch is refused both ways, and a missing second argument is refused too.
    EXPECT_THROW(Format("%d", {"x"}), EConvertError);
    EXPECT_THROW(Format("%s", {1}), EConvertError);
    EXPECT_THROW(Format("%s %s", {"x"}), EConvertError);
    try {
        Format("%q", {1});
        FAIL();
    } catch (const EConvertError& e) {
        // The message quotes the whole pattern.
        EXPECT_EQ(e.Message(), "Format '%q' invalid or incompatible with argument");
    }
}

// Long numbers overflowed the pattern reader, and a nine-digit width asked for a gigabyte.
TEST(Format, LongNumbersInAPatternAreRefused)
{
    // A width of 9999 is still accepted, giving 9999 characters plus "|"; the patterns below each
    // go past the accepted range.
    EXPECT_EQ(Format("%9999s|", {"x"}).size(), 10000u);
    for (const char* pattern : {"%10000s", "%999999999d", "%.10000f", "%.2147483648d", "%99999999999:s"}) {
        try {
            Format(pattern, {1});
            ADD_FAILURE() << pattern;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(),
                      std::string("Format '") + pattern + "' invalid or incompatible with argument");
        }
    }
}

TEST(Format, SeparatorsComeFromTheSettings)
{
    // Only the two separators are given; the designated initializers leave the other settings at
    // their defaults.
    const test::TScopedService<&SetFormatSettings> continental(
        {.DecimalSeparator = ',', .ThousandSeparator = '.'});
    // The separators swap roles: 12345.0 gives "12.345,0".
    EXPECT_EQ(Format("%.1n", {12345.0}), "12.345,0");
}

TEST(CodePage, Windows1252RoundTripsThroughUnicode)
{
    std::string all;
    // Every byte except NUL must survive the round trip through both Unicode forms.
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(AnsiFromUtf8(Utf8FromAnsi(all)), all);
    EXPECT_EQ(AnsiFromUtf16(Utf16FromAnsi(all)), all);
    EXPECT_EQ(Utf8FromAnsi("\x96"), "\xE2\x80\x93"); // en dash
    EXPECT_EQ(Utf8FromAnsi("\x80"), "\xE2\x82\xAC"); // euro sign
}

TEST(CodePage, UnmappableAndInvalidBecomeQuestionMarks)
{
    // Each character outside the code page becomes a single '?', whether it takes three or four
    // UTF-8 bytes or a surrogate pair in UTF-16.
    EXPECT_EQ(AnsiFromUtf8("\xE4\xB8\xAD-\xF0\x9F\x98\x80"), "?-?"); // CJK and an emoji
    EXPECT_EQ(AnsiFromUtf16(u"\u4E2D\U0001F600"), "??");
    EXPECT_FALSE(IsValidUtf8("\xC3"));
    EXPECT_FALSE(IsValidUtf8("\xC0\x80")); // overlong
    EXPECT_TRUE(IsValidUtf8("caf\xC3\xA9"));
    // The literal is split because a hex escape would otherwise swallow the following "b"; the
    // invalid byte alone becomes '?'.
    EXPECT_EQ(AnsiFromUtf8("a\xFF"
                           "b"),
              "a?b");
}

TEST(DateTime, SerialNumbersAndParts)
{
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(EncodeDate(2025, 4, 6), 45753.0);
    // 18 hours is 18/24 = 0.75 of a day.
    EXPECT_DOUBLE_EQ(EncodeTime(18, 0, 0), 0.75);
    const TDateParts p = DecodeDateTime(EncodeDate(2024, 2, 29) + EncodeTime(23, 59, 59, 999));
    EXPECT_EQ((std::vector<int>{p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second, p.Millisecond}),
              (std::vector<int>{2024, 2, 29, 23, 59, 59, 999}));
    // A day that does not exist in that year throws.
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
}

// Serials without a whole number of days, or beyond the year 9999, were converted to
// integers regardless (undefined behaviour).
TEST(DateTime, SerialsOutsideTheCalendarAreConvertErrors)
{
    // DateTimeToStr writes day/month/year and leaves out a midnight time; the first and last days
    // of the calendar are both accepted.
    EXPECT_EQ(DateTimeToStr(EncodeDate(1, 1, 1)), "01/01/0001");
    EXPECT_EQ(DateTimeToStr(EncodeDate(9999, 12, 31) + EncodeTime(23, 59, 59, 999)), "31/12/9999 23:59:59");
    const std::pair<double, const char*> cases[] = {
        {std::nan(""), "'NAN' is not a valid date and time"},
        {HUGE_VAL, "'INF' is not a valid date and time"},
        {-HUGE_VAL, "'-INF' is not a valid date and time"},
        {9.3e18, "'9.3E+18' is not a valid date and time"},
        {-1e300, "'-1E+300' is not a valid date and time"},
        {EncodeDate(9999, 12, 31) + 1, "'2958466' is not a valid date and time"},
        {EncodeDate(1, 1, 1) - 1, "'-693594' is not a valid date and time"},
        // Rounds up to the first millisecond of the year 10000.
        {EncodeDate(9999, 12, 31) + 0.9999999999, "'2958466' is not a valid date and time"},
    };
    // Each serial outside the calendar fails in both FormatDateTime and DecodeDateTime. The
    // message gives the serial in a short general number form, with NAN, INF and an upper-case
    // exponent.
    for (const auto& [serial, message] : cases) {
        try {
            FormatDateTime("yyyy dddd", serial);
            ADD_FAILURE() << serial;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), message);
        }
        EXPECT_THROW(DecodeDateTime(serial), EConvertError);
    }
}

TEST(DateTime, DefaultTextLeavesOutMidnight)
{
    const TDateTime day = EncodeDate(2025, 4, 6);
    EXPECT_EQ(DateTimeToStr(day), "06/04/2025");
    EXPECT_EQ(DateTimeToStr(day + EncodeTime(9, 5, 7)), "06/04/2025 09:05:07");
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:mm", day + EncodeTime(14, 30, 0)), "2025-04-06 14:30");
    EXPECT_EQ(FormatDateTime("dddd d mmmm yy 'at' h:nn", day + EncodeTime(8, 3, 0)),
              "Sunday 6 April 25 at 8:03");
}

TEST(DateTime, ParsesItsOwnText)
{
    // Before 1899-12-30 the time counts away from zero: it was added, giving the next day's
    // complement ("31/12/0999 23:05" read back as "01/01/1000 00:55:00").
    for (const char* text : {"31/12/0999 23:05:00", "29/12/1899 06:00:00", "30/12/1899 06:00:00"})
        EXPECT_EQ(DateTimeToStr(StrToDateTime(text)), text);
    // A negative serial counts its time away from zero: the day before serial zero is -1, and
    // 06:00 adds 0.25 away from zero, giving -1.25.
    EXPECT_EQ(EncodeDateTime({1899, 12, 29, 6, 0, 0, 0}), -1.25);
    const TDateTime value = EncodeDate(2025, 4, 6) + EncodeTime(9, 5, 7);
    EXPECT_EQ(StrToDateTime(DateTimeToStr(value)), value);
    // Single-digit day and month are read, and the seconds may be left out.
    EXPECT_EQ(StrToDateTime("6/4/2025"), EncodeDate(2025, 4, 6));
    EXPECT_EQ(StrToDateTime("06/04/2025 09:05"), EncodeDate(2025, 4, 6) + EncodeTime(9, 5, 0));
    // Refused: empty text, an impossible day, year-first order, hour 25 and trailing characters.
    for (const char* bad : {"", "31/02/2025", "2025-04-06", "06/04/2025 25:00", "06/04/2025x"})
        EXPECT_THROW(StrToDateTime(bad), EConvertError) << bad;
}

TEST(DateTime, ClockCanBeFixedForAScope)
{
    // Keeps the machine clock's address to check afterwards that the scoped clock was removed.
    const IClock* machine = &Clock();
    {
        const test::TScopedService<&SetClock> fixed(
            std::make_shared<TFixedClock>(EncodeDate(2026, 1, 2) + 0.5));
        // Date() drops the fixed clock's 0.5 fraction, while Now() keeps it.
        EXPECT_EQ(Date(), EncodeDate(2026, 1, 2));
        EXPECT_EQ(Now(), EncodeDate(2026, 1, 2) + 0.5);
    }
    EXPECT_EQ(&Clock(), machine);
}
