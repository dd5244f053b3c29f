/*
 * Turns a run-status verdict into the name shown to the user, by indexing a table laid out in the
 * enum's order.
 */
#include "suite/RunStatusResult.h"

#include "platform/core/Strings.h"

#include <array>
#include <string_view>

namespace tarnwick {

namespace {

// The order must match the enumerator values 0 to 12, because the value is the index; a new
// verdict needs its name at the same position and a larger array size.
constexpr std::array<std::string_view, 13> Names = {"arUnknown",
                                                    "arSQLFailConnect",
                                                    "arSQLFailLogin",
                                                    "arUpdateFailed",
                                                    "arCheckData",
                                                    "arFail",
                                                    "arInstallInProgress",
                                                    "arToolInUse",
                                                    "arSuiteInUse",
                                                    "arKltAccessingTax",
                                                    "arRun",
                                                    "arIgnore",
                                                    "arShareAccess"};

} // namespace

std::string RunStatusResultName(int result)
{
    // Values out of range, such as -1 or 13, come back as their decimal number.
    if (result < 0 || result >= static_cast<int>(Names.size())) return IntToStr(result);
    return std::string(Names[static_cast<std::size_t>(result)]);
}

} // namespace tarnwick
