/*
 * Reads text as a Boolean. TryStrToBool tries a number first, then the format settings' true
 * texts, then their false texts, and reports failure when none match. StrToBool turns that failure
 * into EConvertError.
 */
#include "platform/core/BoolText.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"

#include <charconv>
#include <string>
#include <vector>

namespace tarnwick {

namespace {

bool IsOneOf(std::string_view text, const std::vector<std::string>& texts)
{
    for (const auto& candidate : texts)
        if (SameText(text, candidate)) return true;
    return false;
}

bool ReadsAsNumber(std::string_view text, double& number)
{
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars accepts a minus but not a plus, so a single leading plus is stepped over: "+1"
    // reads as 1, and "+" alone leaves nothing and fails.
    if (first != last && *first == '+') ++first;
    const auto [end, error] = std::from_chars(first, last, number, std::chars_format::fixed);
    // The whole text must be one number, so "1x" and "" fail. Fixed notation takes "0.5" but not
    // "1e3".
    return first != last && error == std::errc() && end == last;
}

} // namespace

bool TryStrToBool(std::string_view text, bool& value)
{
    double number = 0;
    if (ReadsAsNumber(text, number)) {
        // Any nonzero number is true: "0.0" gives false and "-2" gives true.
        value = number != 0;
        return true;
    }
    if (IsOneOf(text, FormatSettings().TrueBoolStrs)) {
        value = true;
        return true;
    }
    if (IsOneOf(text, FormatSettings().FalseBoolStrs)) {
        value = false;
        return true;
    }
    return false;
}

bool StrToBool(std::string_view text)
{
    bool value = false;
    if (!TryStrToBool(text, value)) throw EConvertError(Format("'%s' is not a valid boolean value", {text}));
    return value;
}

} // namespace tarnwick
