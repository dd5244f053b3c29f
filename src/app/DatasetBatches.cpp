/*
 * Runs a script of GO-separated batches on each listed dataset's database. SplitBatches cuts the
 * lines, BatchTexts joins each batch into one text, and RunAgainstDatasetBatches puts a use
 * statement for the dataset before each batch. Each dataset's batches run on a fresh master
 * connection as TaxHard. SplitDatasetList reads the caller's ';' dataset list.
 */
#include "app/DatasetBatches.h"

#include "db/TaxLogins.h"
#include "db/VexholmADOConnection.h"
#include "platform/core/DelimitedList.h"
#include "platform/core/Format.h"
#include "platform/ui/ScopedCursor.h"

namespace tarnwick {

std::vector<TStringList> SplitBatches(const TStringList& lines)
{
    std::vector<TStringList> batches;
    TStringList current;
    for (const auto& line : lines) {
        // Only a line that is exactly "GO" splits, so " go" or "GO;" stays in the batch. A GO with
        // nothing before it, as with two in a row, adds no batch.
        if (line != "GO") {
            current.push_back(line);
        } else if (!current.empty()) {
            batches.push_back(std::move(current));
            current.clear();
        }
    }
    // The last batch needs no closing GO.
    if (!current.empty()) batches.push_back(std::move(current));
    return batches;
}

TStringList BatchTexts(const TStringList& lines)
{
    TStringList texts;
    for (const auto& batch : SplitBatches(lines)) texts.push_back(LinesText(batch));
    return texts;
}

TStringList SplitDatasetList(std::string_view value)
{
    return SplitDelimited(value, TDelimitedRules{.Delimiter = ';', .Quote = '"'});
}

std::string DatasetUsePrefix(std::string_view datasetId) { return Format("use [TaxData%s] ", {datasetId}); }

void RunAgainstDatasetBatches(const TStringList& lines, const TStringList& datasetIds,
                              const TTaxModule& module)
{
    // Each batch's text is made once, not once per dataset.
    const TStringList batches = BatchTexts(lines);
    for (const auto& id : datasetIds) {
        // For id "7" this is "use [TaxData7] ", and every batch runs as one statement starting
        // with it, so each batch switches database for itself.
        const std::string prefix = DatasetUsePrefix(id);
        const ui::TScopedCursor hourGlass(ui::TCursor::crHourGlass);
        TVexholmADOConnection connection;
        connection.SetConnectionString(module.ConnectionStringFor("master", TaxHardUser, TaxHardPassword));
        for (const auto& batch : batches) connection.ExecSQL(prefix + batch);
    }
}

} // namespace tarnwick
