/*
 * Repairs the supplementary XML of one fixed client without asking anything. It selects dataset 1,
 * reads client 307's ClientSupplementaryData row for 2018, rewrites " &amp; " as "&amp;amp;", and
 * writes the result back with a parameterised update keyed by client and year. The blanks around
 * the match are dropped, so "A &amp; B" becomes "A&amp;amp;B". The read and the update each use a
 * query of their own, one after the other.
 */
#include "repair/SupplementaryDataRepair.h"

#include "db/ConnectionQuery.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"
#include "repair/ReturnDataRepair.h"

namespace tarnwick {

namespace {

// The one client whose supplementary data was saved with its ampersands escaped wrongly.
constexpr int SupplementaryDataset = 1;
constexpr int SupplementaryClientNumber = 307;
constexpr int SupplementaryTaxYear = 2018;

} // namespace

void FixSupplementaryData(TTaxModule& module)
{
    module.SelectDataset(SupplementaryDataset, true);
    // When no row is found, text stays empty and null stays false; the update below then binds an
    // empty blob, matches no row and changes nothing.
    std::string text;
    bool null = false;
    {
        // The read query ends with this block, before the update query is made.
        const auto query = RequireQuery(module.adoTaxCon.NewReadOnlyQuery());
        query->SetSQLText(
            Format("Select * FROM ClientSupplementaryData WHERE (ClientNumber = %d And TaxYear = %d)",
                   {SupplementaryClientNumber, SupplementaryTaxYear}));
        query->Open();
        // The update is keyed by client and year only: with several rows each would end up
        // holding the first one's text.
        if (query->RecordCount() > 1)
            throw Exception(Format("Client number %d has %d supplementary data rows for %d; they were left "
                                   "unchanged, as one update would give them all the same data.",
                                   {SupplementaryClientNumber, static_cast<long long>(query->RecordCount()),
                                    SupplementaryTaxYear}));
        if (!query->Eof()) {
            const sql::TField& content = query->FieldByName("Content");
            text = StreamToText(content.AsBytes());
            // Taken after the bytes, so a null field is still written back as null below.
            null = content.IsNull();
        }
    }
    const auto update = RequireQuery(module.adoTaxCon.NewQuery());
    update->SetSQLText(
        "UPDATE ClientSupplementaryData SET Content=:argXml WHERE ClientNumber=:argClientNumber And "
        "TaxYear =:argTaxYear");
    update->ParamByName("argClientNumber").SetAsInteger(SupplementaryClientNumber);
    update->ParamByName("argTaxYear").SetAsInteger(SupplementaryTaxYear);
    sql::TQueryParameter& xml = update->ParamByName("argXml");
    xml.SetAsBlob(ReplaceText(text, " &amp; ", "&amp;amp;"));
    // A null Content stays null: the parameter is cleared after the blob is set.
    if (null) xml.Clear();
    update->ExecSQL();
}

} // namespace tarnwick
