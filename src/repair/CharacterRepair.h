#pragma once

#include "db/TaxModule.h"
#include "diag/ErrorLevelWriter.h"

#include <array>
#include <string_view>

// Byte sequences left in capital-gains documents by failed character conversions, replaced
// in every dataset's documents from the 2011 period on.
namespace tarnwick {

struct TCharacterReplacement {
    std::string_view Find;
    std::string_view Replacement;
};

// The euro sign stored in its UTF-8 form, and a euro sign lost in a conversion.
inline constexpr std::array<TCharacterReplacement, 2> EuroReplacements = {{
    {"\xE2\x82\xAC", "EUR"},
    {"\x3F\x1A\x3F", "EUR"},
}};
// A lost character before the lead byte of a UTF-8 sequence, and a lost letter O.
inline constexpr std::array<TCharacterReplacement, 2> SymbolReplacements = {{
    {"\x3F\x1A\xC2", ""},
    {"\x3F\x1D", "O"},
}};

// The replacement in every dataset of the catalogue, in DataNumber order; the tax
// connection is left on the last one.
void ReplaceInCapitalGains(TTaxModule& module, TErrorLevelWriter& log, std::string_view find,
                           std::string_view replacement);
// The replacement in the dataset selected on the tax connection: every document that holds
// the sequence (letter case ignored, as Windows-1252 defines it) is rewritten and logged.
void ReplaceInDatasetCapitalGains(TTaxModule& module, TErrorLevelWriter& log, std::string_view find,
                                  std::string_view replacement);

} // namespace tarnwick
