/*
 * Rewrites the layout attributes in the ReturnData XML of one client's return for one year, as
 * text substitutions, after asking the user for the dataset, client and year. FixReturnData turns
 * the dataset and client into their numbers, selects the dataset, reads the matching TaxReturns
 * rows and writes each one back through a parameterised update. StreamToText and
 * RepairReturnLayout do the text work, and the supplementary-data repair uses StreamToText too.
 */
#include "repair/ReturnDataRepair.h"

#include "db/ConnectionQuery.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"
#include "repair/RepairQuestions.h"

#include <array>
#include <string_view>
#include <utility>

namespace tarnwick {

namespace {

// Letter case matters: only these spellings are the old layout.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> LayoutReplacements = {{
    {"type=\"Detail\"", "type=\"normal\""},
    {"type=\"Header\"", "type=\"bold\""},
    {"align=\"Left\"", "align=\"left\""},
    {"align=\"Right\"", "align=\"right\""},
    {"align=\"Centre\"", "align=\"centre\""},
}};

// The same text goes to the window's message area and into the exception, so the user sees it
// whether or not the caller shows the error.
[[noreturn]] void Fail(ui::IUtilityWindow& window, const std::string& message)
{
    window.AddMessage(message);
    throw Exception(message);
}

} // namespace

// Each byte becomes one char, unchanged; nothing is decoded.
std::string StreamToText(const sql::TBytes& stream) { return std::string(stream.begin(), stream.end()); }

std::string RepairReturnLayout(const std::string& returnData)
{
    std::string text = returnData;
    // The replacements run in table order, each over the whole text. For example, align="Left"
    // becomes align="left", while align="LEFT" stays as it is.
    for (const auto& [find, replacement] : LayoutReplacements) text = ReplaceAll(text, find, replacement);
    return text;
}

void FixReturnData(ui::IUtilityWindow& window, TTaxModule& module)
{
    // With an empty default these two boxes come back on Cancel until something is typed; the year
    // box gives "2018" on Cancel.
    const std::string dataset = AskUntilAnswered("Dataset Name", "Please enter the Dataset name.");
    const std::string clientCode = AskUntilAnswered("Client Code", "Please enter the Client code.");
    const std::string yearText = AskUntilAnswered("Year", "Please enter the year.", "2018");

    const int dataNumber = module.GetMasterScalarInteger(
        Format("Select DataNumber From Kq22 where Description = %s", {QuotedStr(dataset)}), 0);
    // A result of zero or below counts as not found; Fail raises, so nothing after this point
    // runs.
    if (dataNumber <= 0) Fail(window, Format("Unable to find dataset %s", {dataset}));
    // The dataset is selected before the client lookup, which goes through adoTaxCon like the
    // queries below.
    module.SelectDataset(dataNumber, true);
    const int clientNumber = module.adoTaxCon.GetScalarInteger(
        Format("Select ClientNumber From Kq01 where ClientCode = %s", {QuotedStr(clientCode)}), 0);
    if (clientNumber <= 0) Fail(window, Format("Unable to find Client code  %s", {clientCode}));
    const int year = StrToInt(yearText);

    const auto returns = RequireQuery(module.adoTaxCon.NewReadOnlyQuery());
    returns->SetSQLText(Format("Select * FROM [TaxReturns] WHERE (ClientNumber = %d And TaxYear = %d)",
                               {clientNumber, year}));
    returns->Open();
    // The update is keyed by client and year only: with several returns each would end up
    // holding the last one's text.
    if (returns->RecordCount() > 1)
        throw Exception(
            Format("Client code %s has %d returns for %d; they were left unchanged, as one update "
                   "would give them all the same data.",
                   {clientCode, static_cast<long long>(returns->RecordCount()), year}));
    // The check above leaves at most one row, so the update runs at most once; with no row,
    // nothing is written.
    for (; !returns->Eof(); returns->Next()) {
        const sql::TField& returnData = returns->FieldByName("ReturnData");
        const auto update = RequireQuery(module.adoTaxCon.NewQuery());
        update->SetSQLText("UPDATE TaxReturns SET ReturnData=:argXml WHERE ClientNumber=:argClientNumber And "
                           "TaxYear =:argTaxYear");
        update->ParamByName("argClientNumber").SetAsInteger(clientNumber);
        update->ParamByName("argTaxYear").SetAsInteger(year);
        sql::TQueryParameter& xml = update->ParamByName("argXml");
        // The stored bytes are read as text, repaired and bound as a blob.
        xml.SetAsBlob(RepairReturnLayout(StreamToText(returnData.AsBytes())));
        // A null ReturnData stays null: the parameter is cleared after the blob is set, so the
        // text made from the null field is not stored.
        if (returnData.IsNull()) xml.Clear();
        update->ExecSQL();
    }
}

} // namespace tarnwick
