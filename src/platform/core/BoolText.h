#pragma once

#include <string_view>

namespace tarnwick {

// The standard reading of a setting as a Boolean: a number is true when it is not zero;
// otherwise one of the format settings' true or false texts in any letter case ("True" and
// "False" until start-up fixes the lists). EConvertError "'<text>' is not a valid boolean
// value" for anything else.
bool StrToBool(std::string_view text);
bool TryStrToBool(std::string_view text, bool& value);

} // namespace tarnwick
