/*
 * Converts a TValue to text, integers, floats, booleans, date-times or bytes. Failures raise
 * EConvertError or EVariantOverflowError, with messages naming the value's type. NumberOf reads
 * the numeric alternatives directly. Text and bytes go through ValueToString and are then parsed,
 * honouring the system decimal separator. Date text is tried in ISO form before the general date
 * parser.
 */
#include "platform/sql/ValueConversion.h"

#include "platform/core/Format.h"
#include "platform/core/Overloaded.h"
#include "platform/core/Strings.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <variant>

namespace tarnwick::sql {

namespace {

// Type names that appear only in conversion error messages.
const char* TypeName(const TValue& value)
{
    return std::visit(TOverloaded{[](std::monostate) { return "Null"; }, [](long long) { return "Int64"; },
                                  [](double) { return "Double"; }, [](bool) { return "Boolean"; },
                                  [](const TSqlDateTime&) { return "Date"; },
                                  [](const std::string&) { return "String"; },
                                  [](const TBytes&) { return "Array of Byte"; }},
                      value);
}

// Each byte becomes one char, with no decoding.
std::string BytesText(const TBytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A whole text read as a floating-point number with the system's decimal separator.
bool TryTextToFloat(std::string_view text, double& value)
{
    std::string trimmed = Trim(text);
    if (trimmed.empty()) return false;
    const char separator = FormatSettings().DecimalSeparator;
    // The system separator is mapped to '.', and a literal '.' is refused when the separator
    // differs. With ',', "1,5" reads as 1.5 and "1.5" fails.
    for (char& c : trimmed) {
        if (c == separator)
            c = '.';
        else if (c == '.' && separator != '.')
            return false;
    }
    // Only digits, signs, '.' and exponent letters pass, which rules out the words and hex forms
    // strtod would also accept.
    for (char c : trimmed)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E'))
            return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtod(trimmed.c_str(), &end);
    // The whole text must be consumed, and a range error fails it: "1e999" is rejected.
    return end == trimmed.c_str() + trimmed.size() && errno != ERANGE;
}

long long RoundToInt64(double value, const TValue& original)
{
    // Rounds in the current rounding mode, by default half to even: 2.5 gives 2, 3.5 gives 4.
    const double rounded = std::nearbyint(value);
    // 2^63 itself is out of range, but -2^63 is the lowest Int64 and is allowed.
    if (!std::isfinite(rounded) || rounded >= 9223372036854775808.0 || rounded < -9223372036854775808.0)
        throw EVariantOverflowError(
            Format("Overflow while converting variant of type (%s) into type (Int64)", {TypeName(original)}));
    return static_cast<long long>(rounded);
}

// The number a value holds, when it holds one: NULL as 0, Booleans as 1 and 0, a date-time as
// its serial number; nothing for text and bytes, which are read as text.
std::optional<double> NumberOf(const TValue& value)
{
    return std::visit(
        TOverloaded{[](std::monostate) -> std::optional<double> { return 0.0; },
                    [](long long number) -> std::optional<double> { return static_cast<double>(number); },
                    [](double number) -> std::optional<double> { return number; },
                    [](bool flag) -> std::optional<double> { return flag ? 1.0 : 0.0; },
                    [](const TSqlDateTime& date) -> std::optional<double> { return date.Value; },
                    [](const auto&) -> std::optional<double> { return std::nullopt; }},
        value);
}

} // namespace

bool IsNull(const TValue& value) { return std::holds_alternative<std::monostate>(value); }

std::string FloatToStr(double value)
{
    // snprintf spelling of these values is platform-dependent, so they are named explicitly.
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    char buffer[64];
    // At most 15 significant digits, so 0.1+0.2 prints as "0.3".
    std::snprintf(buffer, sizeof buffer, "%.15G", value);
    std::string text = buffer;
    std::string exponent;
    if (const auto e = text.find('E'); e != std::string::npos) {
        exponent = text.substr(e + 1);
        text.erase(e);
        // The exponent loses its plus sign and leading zeros: "1.5E-07" becomes "1.5E-7", and
        // "1E+20" becomes "1E20".
        const bool negative = exponent[0] == '-';
        exponent.erase(0, 1);
        exponent.erase(0, exponent.find_first_not_of('0'));
        exponent = std::string("E") + (negative ? "-" : "") + exponent;
    }
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
    }
    // The separator is swapped in last, after the zero trimming that looked for '.'.
    for (char& c : text)
        if (c == '.') c = FormatSettings().DecimalSeparator;
    return text + exponent;
}

std::string IsoDateTimeText(TDateTime value)
{
    return FormatDateTime("yyyy'-'mm'-'dd hh':'nn':'ss'.'zzz", value);
}

bool TryIsoDateTime(std::string_view text, TDateTime& value)
{
    const std::string trimmed = Trim(text);
    TDateParts parts;
    char tail[8] = {};
    const int read =
        std::sscanf(trimmed.c_str(), "%4d-%2d-%2d%*[ T]%2d:%2d:%2d.%3d%1s", &parts.Year, &parts.Month,
                    &parts.Day, &parts.Hour, &parts.Minute, &parts.Second, &parts.Millisecond, tail);
    // read counts the fields filled. 8 means text follows the milliseconds; fewer than 3 means no
    // date.
    if (read < 3 || read == 8) return false;
    // A bare date must be exactly ten characters long.
    if (read == 3 && trimmed.size() != 10) return false;
    // An hour without minutes is rejected.
    if (read == 4) return false;
    try {
        value = EncodeDateTime(parts);
    } catch (const Exception&) {
        // Out-of-range parts such as month 13 make EncodeDateTime throw and the parse fail.
        return false;
    }
    return true;
}

std::string ValueToString(const TValue& value)
{
    return std::visit(TOverloaded{[](std::monostate) { return std::string(); },
                                  [](long long number) { return IntToStr(number); },
                                  [](double number) { return FloatToStr(number); },
                                  [](bool flag) { return std::string(flag ? "True" : "False"); },
                                  [](const TSqlDateTime& date) { return DateTimeToStr(date.Value); },
                                  [](const std::string& text) { return text; },
                                  [](const TBytes& bytes) { return BytesText(bytes); }},
                      value);
}

long long ValueToInt64(const TValue& value)
{
    if (IsNull(value)) return 0;
    if (const auto* number = std::get_if<long long>(&value)) return *number;
    if (const auto* number = std::get_if<double>(&value)) return RoundToInt64(*number, value);
    if (const auto* flag = std::get_if<bool>(&value)) return *flag ? 1 : 0;
    // A date-time's serial is truncated toward zero to whole days.
    if (const auto* date = std::get_if<TSqlDateTime>(&value))
        return RoundToInt64(std::trunc(date->Value), value);
    const std::string text = ValueToString(value);
    long long result = 0;
    // Integer text is tried first. Float text beyond the Int64 range overflows, while other text,
    // including "1.5", raises EConvertError.
    if (TryStrToInt64(Trim(text), result)) return result;
    double number = 0;
    if (TryTextToFloat(text, number) && std::fabs(number) >= 9223372036854775808.0)
        throw EVariantOverflowError(
            Format("Overflow while converting variant of type (%s) into type (Int64)", {TypeName(value)}));
    throw EConvertError(Format("'%s' is not a valid integer value", {text}));
}

int ValueToInt(const TValue& value)
{
    const long long wide = ValueToInt64(value);
    // 3000000000 fits Int64 but not int, so it overflows here with the original value's type in
    // the message.
    if (wide > std::numeric_limits<int>::max() || wide < std::numeric_limits<int>::min())
        throw EVariantOverflowError(
            Format("Overflow while converting variant of type (%s) into type (Integer)", {TypeName(value)}));
    return static_cast<int>(wide);
}

double ValueToFloat(const TValue& value)
{
    if (const auto number = NumberOf(value)) return *number;
    const std::string text = ValueToString(value);
    double result = 0;
    if (TryTextToFloat(text, result)) return result;
    throw EConvertError(Format("'%s' is not a valid floating point value", {text}));
}

bool ValueToBoolean(const TValue& value)
{
    // Any nonzero number is true. Text must be True or False, or numeric: "0" is false, "2.5"
    // true, and "yes" fails.
    if (const auto number = NumberOf(value)) return *number != 0;
    const std::string text = ValueToString(value);
    const std::string trimmed = Trim(text);
    if (SameText(trimmed, "True")) return true;
    if (SameText(trimmed, "False")) return false;
    double number = 0;
    if (TryTextToFloat(trimmed, number)) return number != 0;
    throw EConvertError(Format("'%s' is not a valid boolean value", {text}));
}

TDateTime ValueToDateTime(const TValue& value)
{
    // Booleans are refused, although the other numbers serve as date serials.
    if (std::holds_alternative<bool>(value))
        throw EConvertError(
            Format("Could not convert variant of type (%s) into type (Date)", {TypeName(value)}));
    if (const auto number = NumberOf(value)) return *number;
    const std::string text = ValueToString(value);
    TDateTime result = 0;
    // ISO form is tried before the general parser.
    if (TryIsoDateTime(text, result) || TryStrToDateTime(Trim(text), result)) return result;
    throw EConvertError(Format("'%s' is not a valid date and time", {text}));
}

TBytes ValueToBytes(const TValue& value)
{
    if (const auto* bytes = std::get_if<TBytes>(&value)) return *bytes;
    const std::string text = ValueToString(value);
    // A NULL converts through empty text to no bytes.
    return TBytes(text.begin(), text.end());
}

} // namespace tarnwick::sql
