#pragma once

#include "db/TaxModule.h"
#include "diag/ErrorLevelWriter.h"
#include "platform/core/Strings.h"
#include "platform/ui/UtilityWindow.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace tarnwick {

// The words in a script's lines that ask for the built-in repairs, letter case included.
inline constexpr std::string_view ReplaceEuroDirective = "[REPLACEEURO]";
inline constexpr std::string_view ReplaceSymbolDirective = "[REPLACESYMBOL]";
inline constexpr std::string_view GenericSynchroniseDisposalsDirective = "[GENERICSYNCHRONISEDISPOSALS]";
inline constexpr std::string_view FixNicDataDirective = "[FIXNICDATA]";
inline constexpr std::string_view FixReturnDataDirective = "[FIXRETURNDATA]";

// One repair a script asks for: its directive and the index of the line that asks (for
// the repairs that run once, the first such line).
struct TRepairOperation {
    std::string_view Directive;
    std::size_t Line = 0;
};

// The repairs the script's lines ask for, in the order they run: the euro and symbol
// replacements once each, a disposal synchronisation for every line that asks for one (those
// that ask the user first, then those that carry their parameters), then the supplementary
// and return data repairs once each.
std::vector<TRepairOperation> SelectRepairOperations(const TStringList& scriptLines);

// Runs the repairs the script's lines ask for, in a fixed order: the euro and symbol
// replacements once each, a disposal synchronisation for every line that asks for one, then
// the supplementary and return data repairs once each. The first error ends it; what was
// written before stays written.
void RunRepairOperations(const TStringList& scriptLines, ui::IUtilityWindow& window, TErrorLevelWriter& log,
                         TTaxModule& module);

} // namespace tarnwick
