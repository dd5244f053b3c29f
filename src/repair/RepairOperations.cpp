/*
 * Turns a script's lines into an ordered list of repairs and runs them. Selection scans each line
 * for fixed directive strings and records which line asked; running dispatches on the directive
 * and hands the line only to the synchronisation that reads its parameters from it.
 */
#include "repair/RepairOperations.h"

#include "repair/CharacterRepair.h"
#include "repair/DisposalSynchronisation.h"
#include "repair/ReturnDataRepair.h"
#include "repair/SupplementaryDataRepair.h"

#include <algorithm>

namespace tarnwick {

namespace {

// A plain, case-sensitive substring test, so a directive may sit anywhere in a line.
// "[GENERICSYNCHRONISEDISPOSALS]" does not hold "[SYNCHRONISEDISPOSALS]", since no "[" comes right
// before "SYNCHRONISE" there.
bool Holds(const std::string& line, std::string_view directive)
{
    return line.find(directive) != std::string::npos;
}

} // namespace

std::vector<TRepairOperation> SelectRepairOperations(const TStringList& scriptLines)
{
    std::vector<TRepairOperation> operations;
    // Records only the first line holding the directive; later lines asking again are ignored.
    const auto once = [&](std::string_view directive) {
        const auto line = std::find_if(scriptLines.begin(), scriptLines.end(),
                                       [directive](const std::string& l) { return Holds(l, directive); });
        if (line != scriptLines.end())
            operations.push_back({directive, static_cast<std::size_t>(line - scriptLines.begin())});
    };
    const auto everyLine = [&](std::string_view directive) {
        for (std::size_t i = 0; i < scriptLines.size(); ++i)
            if (Holds(scriptLines[i], directive)) operations.push_back({directive, i});
    };
    once(ReplaceEuroDirective);
    once(ReplaceSymbolDirective);
    everyLine(GenericSynchroniseDisposalsDirective);
    everyLine(SynchroniseDisposalsDirective);
    once(FixNicDataDirective);
    once(FixReturnDataDirective);
    return operations;
}

void RunRepairOperations(const TStringList& scriptLines, ui::IUtilityWindow& window, TErrorLevelWriter& log,
                         TTaxModule& module)
{
    for (const TRepairOperation& operation : SelectRepairOperations(scriptLines)) {
        // Each pair of the table is replaced over every dataset before the next pair starts.
        if (operation.Directive == ReplaceEuroDirective)
            for (const auto& [find, replacement] : EuroReplacements)
                ReplaceInCapitalGains(module, log, find, replacement);
        else if (operation.Directive == ReplaceSymbolDirective)
            for (const auto& [find, replacement] : SymbolReplacements)
                ReplaceInCapitalGains(module, log, find, replacement);
        else if (operation.Directive == GenericSynchroniseDisposalsDirective)
            AskAndSynchroniseDisposals(module);
        else if (operation.Directive == SynchroniseDisposalsDirective)
            SynchroniseDisposals(module, scriptLines[operation.Line]);
        else if (operation.Directive == FixNicDataDirective)
            FixSupplementaryData(module);
        else if (operation.Directive == FixReturnDataDirective)
            FixReturnData(window, module);
    }
}

} // namespace tarnwick
