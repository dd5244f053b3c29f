#include "repair/RepairOperations.h"

#include "repair/CharacterRepair.h"
#include "repair/DisposalSynchronisation.h"
#include "repair/ReturnDataRepair.h"
#include "repair/SupplementaryDataRepair.h"

#include <algorithm>

namespace tarnwick {

namespace {

bool Holds(const std::string& line, std::string_view directive)
{
    return line.find(directive) != std::string::npos;
}

} // namespace

void RunRepairOperations(const TStringList& scriptLines, ui::IUtilityWindow& window, TErrorLevelWriter& log,
                         TTaxModule& module)
{
    const auto anyLine = [&scriptLines](std::string_view directive) {
        return std::any_of(scriptLines.begin(), scriptLines.end(),
                           [directive](const std::string& line) { return Holds(line, directive); });
    };
    if (anyLine(ReplaceEuroDirective))
        for (const auto& [find, replacement] : EuroReplacements)
            ReplaceInCapitalGains(module, log, find, replacement);
    if (anyLine(ReplaceSymbolDirective))
        for (const auto& [find, replacement] : SymbolReplacements)
            ReplaceInCapitalGains(module, log, find, replacement);
    for (const std::string& line : scriptLines)
        if (Holds(line, GenericSynchroniseDisposalsDirective)) AskAndSynchroniseDisposals(module);
    for (const std::string& line : scriptLines)
        if (Holds(line, SynchroniseDisposalsDirective)) SynchroniseDisposals(module, line);
    if (anyLine(FixNicDataDirective)) FixSupplementaryData(module);
    if (anyLine(FixReturnDataDirective)) FixReturnData(window, module);
}

} // namespace tarnwick
