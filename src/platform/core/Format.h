#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tarnwick {

// The locale of number, date, money and Boolean texts; fixed once at start-up and never
// taken from the system afterwards.
struct TFormatSettings {
    char DecimalSeparator = '.';
    char ThousandSeparator = ',';
    char DateSeparator = '/';
    char TimeSeparator = ':';
    std::string ShortDateFormat = "dd/mm/yyyy";
    std::string LongTimeFormat = "hh:nn:ss";
    std::string CurrencyString = "$";
    // 0: the symbol before the amount with no blank; 1 for negatives: the minus sign first.
    int CurrencyFormat = 0;
    int NegCurrFormat = 0;
    int CurrencyDecimals = 2;
    // The texts StrToBool reads as true and as false, compared without regard to case.
    std::vector<std::string> TrueBoolStrs = {"True"};
    std::vector<std::string> FalseBoolStrs = {"False"};
};

TFormatSettings& FormatSettings();
// Puts the settings in place whole and returns the ones they replace.
TFormatSettings SetFormatSettings(TFormatSettings settings);

// One argument of Format: a whole number, a floating-point number or a text.
class FormatArg {
public:
    template <typename T>
    requires std::is_integral_v<T> FormatArg(T value) : value_(static_cast<long long>(value)) {}
    FormatArg(double value) : value_(value) {}
    FormatArg(std::string_view value) : value_(std::string(value)) {}
    FormatArg(const std::string& value) : value_(value) {}
    FormatArg(const char* value) : value_(std::string(value)) {}

    const std::variant<long long, double, std::string>& Value() const { return value_; }

private:
    std::variant<long long, double, std::string> value_;
};

// Formats with the pattern language "%[index:][-][width][.precision]type", types
// d u x s f n e g and "%%". f and n default to two decimals; n adds thousands separators.
// A pattern that does not match its arguments, or that holds a width, precision or index
// above 9999, raises EConvertError "Format '<pattern>' invalid or incompatible with argument".
std::string Format(std::string_view pattern, std::initializer_list<FormatArg> args);

// A floating-point number with a fixed number of decimals, halves rounded away from zero.
std::string FormatFixed(double value, int decimals, bool thousands = false);

} // namespace tarnwick
