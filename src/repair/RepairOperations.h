#pragma once

#include "db/TaxModule.h"
#include "diag/ErrorLevelWriter.h"
#include "platform/core/Strings.h"
#include "platform/ui/UtilityWindow.h"

#include <string_view>

namespace tarnwick {

// The words in a script's lines that ask for the built-in repairs, letter case included.
inline constexpr std::string_view ReplaceEuroDirective = "[REPLACEEURO]";
inline constexpr std::string_view ReplaceSymbolDirective = "[REPLACESYMBOL]";
inline constexpr std::string_view GenericSynchroniseDisposalsDirective = "[GENERICSYNCHRONISEDISPOSALS]";
inline constexpr std::string_view FixNicDataDirective = "[FIXNICDATA]";
inline constexpr std::string_view FixReturnDataDirective = "[FIXRETURNDATA]";

// Runs the repairs the script's lines ask for, in a fixed order: the euro and symbol
// replacements once each, a disposal synchronisation for every line that asks for one, then
// the supplementary and return data repairs once each. The first error ends it; what was
// written before stays written.
void RunRepairOperations(const TStringList& scriptLines, ui::IUtilityWindow& window, TErrorLevelWriter& log,
                         TTaxModule& module);

} // namespace tarnwick
