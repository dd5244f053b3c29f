/*
 * Synchronises one client's capital-gains document for one year. The parameters come from a prompt
 * or a script line; the dataset is selected by its description and the KQ07 row found by client
 * and year. The steps then run in a fixed order, each reading the stored document afresh: untyped
 * disposals are removed and written first, so the id read that follows sees the reduced document,
 * and ids with no KQ06 asset row are removed in one final write.
 */
#include "repair/DisposalSynchronisation.h"

#include "platform/core/CodePage.h"
#include "platform/core/DelimitedList.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "repair/Memo1.h"
#include "repair/RepairQuestions.h"
#include "repair/TessalineXml.h"

#include <algorithm>

namespace tarnwick {

namespace {

// Applies only to the text after the directive; text without the directive is not shortened.
constexpr std::size_t MaxParameterLength = 255;

std::string Describe(const TCapitalGainsRecord& record)
{
    return Format("The Capital Gains for Client %s in year %s (record KQ07: %d)",
                  {record.ClientCode, record.YearText, record.AutoNumber});
}

// The document's Disposals node; the document must outlive it.
xml::TXmlNode Disposals(TTessalineXml& document, const TCapitalGainsRecord& record)
{
    // A load failure is reported here, before any node is looked up, with the parser's reason and
    // the record.
    if (!document.LoadError().empty())
        throw Exception(Format("%s could not be read as XML: %s", {Describe(record), document.LoadError()}));
    const xml::TXmlNode disposals = document.SelectNode("Disposals");
    if (!disposals) throw Exception(Describe(record) + " has no Disposals.");
    return disposals;
}

} // namespace

void AskAndSynchroniseDisposals(TTaxModule& module)
{
    const std::string dataset = AskUntilAnswered("Dataset Name", "Please enter the Dataset name.");
    const std::string clientCode = AskUntilAnswered("Client Code", "Please enter the Client code.");
    const std::string year = AskUntilAnswered("Year", "Please enter the year.");
    SynchroniseDisposals(module, Format("%s,%s,%s", {dataset, clientCode, year}));
}

TStringList SynchronisationParameters(std::string_view text)
{
    std::string parameters(text);
    // Example: "PRINT '[SYNCHRONISEDISPOSALS]Main,ABC01,2019'" keeps "Main,ABC01,2019'", and the
    // quote removal then leaves "Main,ABC01,2019".
    if (const std::size_t at = parameters.find(SynchroniseDisposalsDirective); at != std::string::npos)
        parameters = parameters.substr(at + SynchroniseDisposalsDirective.size(), MaxParameterLength);
    // Also the quotes of the PRINT statement that carries the directive.
    std::erase(parameters, '\'');
    return SplitCommaText(parameters);
}

void SynchroniseDisposals(TTaxModule& module, std::string_view text)
{
    const TStringList items = SynchronisationParameters(text);
    // Only the first three items are used; fewer end here with the item count.
    if (items.size() < 3) ThrowListIndexError(static_cast<long long>(items.size()));

    // A description with no catalogue row gives the default -1, which the next line turns into an
    // error naming the dataset.
    const int dataNumber = module.GetMasterScalarInteger(
        Format("Select DataNumber From Kq22 where Description = %s", {QuotedStr(items[0])}), -1);
    if (dataNumber < 0) throw Exception(Format("Unable to find dataset %s", {items[0]}));
    module.SelectDataset(dataNumber, true);

    const TCapitalGainsRecord record = FindCapitalGainsRecord(module, items[1], items[2]);
    // Runs before the ids are read, so an untyped disposal never reaches the orphan removal.
    RemoveUntypedDisposals(module, record);
    const TStringList assetIds = ReadAssetIds(module, record);
    TStringList orphans = ReadDisposalIds(module, record);
    // The document holds its ids in UTF-8 form, the KQ06 rows in the code page.
    std::erase_if(
        orphans, [&assetIds](const std::string& id) { return IndexOfText(assetIds, AnsiFromUtf8(id)) >= 0; });
    // Nothing is written when every disposal has an asset.
    if (!orphans.empty()) RemoveDisposals(module, record, orphans);
}

TCapitalGainsRecord FindCapitalGainsRecord(TTaxModule& module, const std::string& clientCode,
                                           const std::string& yearText)
{
    // The year text is converted once and used as both the KQ07 PeriodId and the KQ06 StartYear.
    TCapitalGainsRecord record{clientCode, yearText, StrToInt(yearText), 0};
    // A missing row gives the default 0, which the check below rejects.
    record.AutoNumber = module.adoTaxCon.GetScalarInteger(
        Format("Select KQ07.AutoNumber From KQ07 Join Kq01 on Kq01.ClientNumber = Kq07.ClientNumber Where "
               "Kq01.ClientCode = %s And KQ07.PeriodId = %d and Kq07.Datatype = 169",
               {QuotedStr(clientCode), record.Year}),
        0);
    if (record.AutoNumber <= 0)
        throw Exception(
            Format("Unable to locate Capital Gains for Client %s in year %s", {clientCode, yearText}));
    return record;
}

void RemoveUntypedDisposals(TTaxModule& module, const TCapitalGainsRecord& record)
{
    TTessalineXml document(ReadMemo1(module.adoTaxCon, record.AutoNumber));
    xml::TXmlNode disposals = Disposals(document, record);
    bool removed = false;
    // ChildNodes hands back a copy, so removing from disposals inside the loop is allowed.
    for (const xml::TXmlNode& disposal : disposals.ChildNodes()) {
        // Comments and the like are no disposals; a disposal without the element has no type.
        if (!disposal.IsElement() || !disposal.SelectSingleNode("DisposalAssetType").Text().empty()) continue;
        disposals.RemoveChild(disposal);
        removed = true;
    }
    // Only a changed document is written, so an untouched row keeps its ReadyForProcessing.
    if (removed) WriteMemo1(module.adoTaxCon, record.AutoNumber, document.GetXml());
}

TStringList ReadAssetIds(TTaxModule& module, const TCapitalGainsRecord& record)
{
    TStringList ids;
    // HString1 of the client's asset rows (DataType 151) whose StartYear is the record's year.
    module.adoTaxCon.GetStringList(
        ids, Format("Select HString1 From Kq06 join Kq01 on Kq06.ClientNumber = KQ01.ClientNumber and "
                    "KQ01.ClientCode = %s and Kq06.StartYear = %d and Kq06.DataType = 151",
                    {QuotedStr(record.ClientCode), record.Year}));
    return ids;
}

TStringList ReadDisposalIds(TTaxModule& module, const TCapitalGainsRecord& record)
{
    TTessalineXml document(ReadMemo1(module.adoTaxCon, record.AutoNumber));
    const xml::TXmlNode disposals = Disposals(document, record);
    TStringList ids;
    for (const xml::TXmlNode& disposal : disposals.ChildNodes())
        if (disposal.IsElement()) ids.push_back(TTessalineXml::GetAttribute(disposal, "id"));
    return ids;
}

void RemoveDisposals(TTaxModule& module, const TCapitalGainsRecord& record, const TStringList& ids)
{
    TTessalineXml document(ReadMemo1(module.adoTaxCon, record.AutoNumber));
    xml::TXmlNode disposals = Disposals(document, record);
    for (const std::string& id : ids) {
        // The id goes between double quotes in the predicate; only a Disposal element directly
        // under Disposals can match.
        const xml::TXmlNode disposal = disposals.SelectSingleNode(Format("Disposal[@id=\"%s\"]", {id}));
        if (!disposal)
            throw EOleException(
                Format("%s has no Disposal with the id %s to remove.", {Describe(record), id}));
        disposals.RemoveChild(disposal);
    }
    // One write after all removals: an error above leaves the stored document as it was.
    WriteMemo1(module.adoTaxCon, record.AutoNumber, document.GetXml());
}

} // namespace tarnwick
