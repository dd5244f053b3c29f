#pragma once

#include "db/TaxModule.h"
#include "platform/core/Strings.h"

#include <string>
#include <string_view>

// One client's capital-gains document for one year brought in line with its sources: the
// disposals without an asset type go, then those whose id has no KQ06 row of DataType 151.
namespace tarnwick {

inline constexpr std::string_view SynchroniseDisposalsDirective = "[SYNCHRONISEDISPOSALS]";

// The document being synchronised, named in every error about it.
struct TCapitalGainsRecord {
    std::string ClientCode;
    std::string YearText;
    int Year = 0;
    int AutoNumber = 0;
};

// The items a synchronisation is given: the dataset description, client code and year, as
// comma text after the directive when the text carries it (at most 255 characters), single
// quotes dropped first. Fewer than three items cannot be synchronised.
TStringList SynchronisationParameters(std::string_view text);

// Asks for the dataset, client code and year, then synchronises.
void AskAndSynchroniseDisposals(TTaxModule& module);
// The text holds the dataset description, client code and year as comma text, after the
// directive when it carries it (a script line); single quotes are dropped first.
void SynchroniseDisposals(TTaxModule& module, std::string_view text);

// The steps, on the dataset selected on the tax connection. A document that does not parse,
// or has no Disposals, fails the step with an error that names it.
TCapitalGainsRecord FindCapitalGainsRecord(TTaxModule& module, const std::string& clientCode,
                                           const std::string& yearText);
void RemoveUntypedDisposals(TTaxModule& module, const TCapitalGainsRecord& record);
TStringList ReadAssetIds(TTaxModule& module, const TCapitalGainsRecord& record);
// The ids as the document holds them (non-ASCII characters in UTF-8 form).
TStringList ReadDisposalIds(TTaxModule& module, const TCapitalGainsRecord& record);
void RemoveDisposals(TTaxModule& module, const TCapitalGainsRecord& record, const TStringList& ids);

} // namespace tarnwick
