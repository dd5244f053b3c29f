/*
 * Picks the datasets a script runs against. The value is either the whole catalogue, read from
 * KQ22 on the master connection, or a ';' list split from the value. Either way the ids are
 * appended to DatasetIds, which the form's RunAgainstDatasetBatches hands with the tax module to
 * the shared batch runner.
 */
#include "app/CommonDialogs.h"
#include "app/DatasetBatches.h"
#include "app/UpgradeForm.h"
#include "db/TaxModule.h"
#include "platform/core/Exceptions.h"
#include "platform/sql/Query.h"

namespace tarnwick {

TStringList CatalogueDatasetIds()
{
    TStringList ids;
    sql::TADOQuery query(&GetTaxModule().MasterCon);
    query.SetSQLText("select DataNumber from KQ22");
    query.Open();
    for (; !query.Eof(); query.Next()) ids.push_back(query.Fields(0).AsString());
    query.Close();
    return ids;
}

void TUpgradeForm::ParseDatasetList(std::string_view value)
{
    if (value.empty()) {
        ShowErrorBox(
            "Please supply a list of Dataset IDs to process, or specify ALL to process all datasets.");
        throw EAbort();
    }
    // "ALL" anywhere in the value selects the whole catalogue, so "3;ALL" also gives every
    // dataset, and the rest of the text is not read.
    if (value.find("ALL") != std::string_view::npos) {
        for (auto& id : CatalogueDatasetIds()) DatasetIds.push_back(std::move(id));
        return;
    }
    for (auto& id : SplitDatasetList(value)) DatasetIds.push_back(std::move(id));
}

void TUpgradeForm::RunAgainstDatasetBatches(const TStringList& lines)
{
    tarnwick::RunAgainstDatasetBatches(lines, DatasetIds, GetTaxModule());
}

} // namespace tarnwick
