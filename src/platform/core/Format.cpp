/*
 * Turns numbers and texts into strings under one process-wide TFormatSettings. Format walks the
 * pattern once, copying plain characters and, at each '%', reading an optional argument index, a
 * '-' for left alignment, a width and a precision before the type letter. It then converts the
 * chosen argument by type and pads it. FormatFixed does its own decimal rounding on an exact
 * expansion, then adds the sign, thousands grouping and decimal separator from the settings, and
 * Format's f and n types go through it.
 */
#include "platform/core/Format.h"

#include "platform/core/Exceptions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace tarnwick {

// A function-local static, so every caller shares one object from first use; GroupThousands and
// FormatFixed look it up on each call, so a change shows in the next one.
TFormatSettings& FormatSettings()
{
    static TFormatSettings settings;
    return settings;
}

TFormatSettings SetFormatSettings(TFormatSettings settings)
{
    // Swapping leaves the parameter holding the old settings, which is returned, so a caller can
    // restore them later by passing them back.
    std::swap(FormatSettings(), settings);
    return settings;
}

namespace {

// Widths, precisions and indexes above this are mistakes, not layouts: a pattern taken from
// data must not make a gigabyte of padding.
constexpr int LargestPatternNumber = 9999;

[[noreturn]] void Invalid(std::string_view pattern)
{
    throw EConvertError("Format '" + std::string(pattern) + "' invalid or incompatible with argument");
}

std::string GroupThousands(const std::string& digits)
{
    std::string grouped;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A separator goes before each digit that starts a group of three counted from the right:
        // "1234567" gets one before positions 1 and 4, giving "1,234,567"; three or fewer digits
        // get none.
        if (i > 0 && (n - i) % 3 == 0) grouped += FormatSettings().ThousandSeparator;
        grouped += digits[i];
    }
    return grouped;
}

std::string Pad(std::string text, int width, bool left)
{
    // Text already as wide as width is never cut, and width 0 leaves it alone: "ab" at width 5
    // gives "   ab", or "ab   " when left is set.
    if (width > 0 && static_cast<int>(text.size()) < width) {
        const std::string fill(static_cast<std::size_t>(width) - text.size(), ' ');
        text = left ? text + fill : fill + text;
    }
    return text;
}

} // namespace

std::string FormatFixed(double value, int decimals, bool thousands)
{
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    // Round on the exact decimal expansion so 1.25 gives 1.3, as people expect.
    decimals = std::max(decimals, 0);
    // Sixty digits past the last one shown decide the rounding exactly enough for any double.
    const int precision = decimals + 60;
    // The largest double has 309 digits before the point.
    std::string exact(320 + static_cast<std::size_t>(precision), '\0');
    const auto written = std::to_chars(exact.data(), exact.data() + exact.size(), std::fabs(value),
                                       std::chars_format::fixed, precision);
    exact.resize(static_cast<std::size_t>(written.ptr - exact.data()));
    const std::size_t dot = exact.find('.');
    // The integer part followed by exactly decimals fraction digits, point removed, so the
    // rounding carry below runs through both parts as one number.
    std::string digits = exact.substr(0, dot) + exact.substr(dot + 1, static_cast<std::size_t>(decimals));
    // Only the first dropped digit decides, and because the expansion is exact a value just below
    // a half stays below: 2.675 is held as 2.67499999..., so two decimals give 2.67.
    const bool roundUp = exact[dot + 1 + static_cast<std::size_t>(decimals)] >= '5';
    if (roundUp) {
        int i = static_cast<int>(digits.size()) - 1;
        for (; i >= 0; --i) {
            if (digits[static_cast<std::size_t>(i)] == '9') {
                digits[static_cast<std::size_t>(i)] = '0';
            } else {
                ++digits[static_cast<std::size_t>(i)];
                break;
            }
        }
        // A carry out of the first digit lengthens the number: 9.96 with one decimal has digits
        // "99", both become 0 and a 1 goes in front, so "100" and then "10.0".
        if (i < 0) digits.insert(digits.begin(), '1');
    }
    const std::size_t intLength = digits.size() - static_cast<std::size_t>(decimals);
    std::string whole = digits.substr(0, intLength);
    std::string fraction = digits.substr(intLength);
    if (thousands) whole = GroupThousands(whole);
    // A value that rounds to all zeros gets no minus sign: -0.001 with two decimals gives "0.00".
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    std::string text = (value < 0 && !zero) ? "-" : "";
    text += whole;
    if (decimals > 0) text += FormatSettings().DecimalSeparator + fraction;
    return text;
}

std::string Format(std::string_view pattern, std::initializer_list<FormatArg> args)
{
    const std::vector<FormatArg> argv(args);
    std::string out;
    // The argument the next conversion takes; it moves on by one per conversion and an "n:" prefix
    // resets it, so "%1:s %s" with "a", "b", "c" gives "b c".
    std::size_t next = 0;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i++];
        if (c != '%') {
            out += c;
            continue;
        }
        if (i < pattern.size() && pattern[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // With no digits, number stays 0, so "%.s" has precision 0 and prints nothing. Each digit
        // is checked against the limit as it is added, so the int cannot overflow.
        auto readNumber = [&](int& number) {
            bool any = false;
            number = 0;
            while (i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9') {
                number = number * 10 + (pattern[i++] - '0');
                if (number > LargestPatternNumber) Invalid(pattern);
                any = true;
            }
            return any;
        };
        int number = 0;
        const std::size_t mark = i;
        // Digits not followed by ':' were a width, not an index, so reading restarts at mark and
        // they are read again below.
        if (readNumber(number) && i < pattern.size() && pattern[i] == ':') {
            next = static_cast<std::size_t>(number);
            ++i;
        } else {
            i = mark;
        }
        bool left = false;
        if (i < pattern.size() && pattern[i] == '-') {
            left = true;
            ++i;
        }
        int width = 0;
        readNumber(width);
        int precision = -1;
        if (i < pattern.size() && pattern[i] == '.') {
            ++i;
            readNumber(precision);
        }
        if (i >= pattern.size() || next >= argv.size()) Invalid(pattern);
        // The type letter is matched without regard to case, so "%D" acts like "%d".
        const char type = static_cast<char>(std::tolower(static_cast<unsigned char>(pattern[i++])));
        const auto& value = argv[next++].Value();
        std::string text;
        switch (type) {
        case 'd':
        case 'u':
        case 'x': {
            const auto* n = std::get_if<long long>(&value);
            if (!n) Invalid(pattern);
            // Only d prints a sign; u and x show a negative as its 64-bit two's-complement value,
            // so -1 with x gives FFFFFFFFFFFFFFFF. Subtracting from 0ULL yields the magnitude even
            // of the smallest long long.
            const bool negative = type == 'd' && *n < 0;
            const auto magnitude =
                negative ? 0ULL - static_cast<unsigned long long>(*n) : static_cast<unsigned long long>(*n);
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, type == 'x' ? "%llX" : "%llu", magnitude);
            text = buffer;
            // For whole numbers precision is a minimum digit count, zero-filled before the sign:
            // "%.4d" with -5 gives "-0005". For texts below it is a maximum length.
            if (precision > static_cast<int>(text.size()))
                text.insert(0, static_cast<std::size_t>(precision) - text.size(), '0');
            if (negative) text.insert(0, "-");
            break;
        }
        case 's': {
            const auto* s = std::get_if<std::string>(&value);
            if (!s) Invalid(pattern);
            text = precision >= 0 ? s->substr(0, static_cast<std::size_t>(precision)) : *s;
            break;
        }
        case 'f':
        case 'n':
        case 'e':
        case 'g': {
            const auto* d = std::get_if<double>(&value);
            if (!d) Invalid(pattern);
            if (type == 'f' || type == 'n') {
                text = FormatFixed(*d, precision < 0 ? 2 : precision, type == 'n');
            } else {
                char buffer[64];
                // e and g use the C library with 15 digits unless a precision is given, exponent
                // letter in capitals; its '.' is then swapped for the configured separator.
                const std::string conversion = std::string("%.") +
                                               std::to_string(precision < 0 ? 15 : precision) +
                                               (type == 'e' ? "E" : "G");
                std::snprintf(buffer, sizeof buffer, conversion.c_str(), *d);
                text = buffer;
                for (char& ch : text)
                    if (ch == '.') ch = FormatSettings().DecimalSeparator;
            }
            break;
        }
        default:
            Invalid(pattern);
        }
        out += Pad(std::move(text), width, left);
    }
    return out;
}

} // namespace tarnwick
